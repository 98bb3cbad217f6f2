#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dw {

class DataDirectoryLock;

// The store could not be opened or written; the message says which file and why.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The device's key-value preference store: integers and texts by key. Backed by SQLite in
// <data dir>/prefs.sqlite3, table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value).
// Writes are staged in memory; Save() commits every staged key in one transaction, so a crash
// at any moment leaves either the whole previous save or the whole new one. Setting a key to the
// value the file holds stages nothing.
class PrefsStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";

    enum class Access {
        ReadWrite,  // the game: creates what is missing, moves unreadable rows aside
        ReadOnly,   // a look at the store: the file must exist, nothing in it changes
    };

    // Opens or creates the store in dataDir (made if missing). Throws PrefsError. Read-write, it
    // holds the directory's lock while open: a second writer on the same save is refused. A row it cannot
    // read (unknown type, a value of the other kind) moves to prefs_damaged and reads as absent;
    // read-only, it stays where it is and is listed by Unreadable(). Read-only, every write throws.
    explicit PrefsStore(const std::filesystem::path& dataDir, Access access = Access::ReadWrite);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // How long a save waits for a lock another connection holds before it gives up: short in
    // play, so a held lock never freezes the frame loop; longer for the save as the game stops.
    static constexpr int PlayLockWaitMs = 40;    // milliseconds
    static constexpr int ClosingLockWaitMs = 2000;  // milliseconds

    enum class Kind { Absent, Int, Text };
    bool HasKey(const std::string& key) const;
    Kind KindOf(const std::string& key) const;
    // The stored integer, or defaultValue when the key is absent or holds a text.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // The stored text, or defaultValue when the key is absent or holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Commits everything staged since the last save, waiting at most lockWaitMs for a lock held
    // by another connection. Throws PrefsError (the staged writes stay staged, so a later save
    // can still commit them).
    // Any commit still on the writer thread finishes first.
    void Save(int lockWaitMs = PlayLockWaitMs);

    // Hands everything staged to the store's writer thread and returns at once, so the commit's
    // sync never holds up a frame. What it commits is exactly what was staged at this call; keys
    // read as the new values meanwhile. The outcome comes from CollectCommit(). A failed commit
    // keeps its writes, and the next save (either kind) commits them with whatever came since.
    void SaveInBackground(int lockWaitMs = PlayLockWaitMs);
    // The outcome of the background commits finished since the last call: nullopt when none
    // did, else the last one's failure ("" for success).
    std::optional<std::string> CollectCommit();
    // Waits until the writer thread has committed (or failed) everything handed to it.
    void WaitForCommits() const;

    struct Entry {
        std::string key;
        std::string type;   // "int" or "text"
        std::string value;  // the integer in decimal, or the text
    };
    // Every key as the game sees it (saved and staged), sorted by key.
    std::vector<Entry> Entries() const;

    // Keeps a stored text that could not be read, in the side table prefs_damaged of the same
    // database, committed at once so it survives the next save of the key.
    void KeepDamaged(const std::string& key, const std::string& text, const std::string& reason);
    struct DamagedEntry {
        std::string key;
        std::string text;
        std::string reason;
    };
    std::vector<DamagedEntry> Damaged() const;
    // The rows of prefs a read-only store could not read and left in place; empty read-write.
    const std::vector<DamagedEntry>& Unreadable() const { return _unreadable; }
    // The rows this opening of the store moved to prefs_damaged; their keys now read as absent.
    const std::vector<DamagedEntry>& MovedAside() const { return _movedAside; }
    bool WasMovedAside(const std::string& key) const;

    const std::filesystem::path& Path() const { return _path; }

private:
    struct Value {
        bool isInt = false;
        long long integer = 0;
        std::string text;
    };
    using Batch = std::map<std::string, std::optional<Value>>;  // nullopt: deleted
    std::optional<Value> Find(const std::string& key) const;
    const Value* Held(const std::string& key) const;
    void Commit(const Batch& batch, int lockWaitMs);
    void WriterLoop();
    void StopWriter();

    bool CheckShape();
    void SetUpJournal();
    void CreateTables();
    void PrepareStatements();
    void LoadRows();
    void MoveAside(const std::vector<DamagedEntry>& unreadable);
    void Exec(const char* sql, const char* what);
    sqlite3_stmt* Prepare(const char* sql, const char* what) const;
    void Run(sqlite3_stmt* statement, const char* what);
    void Close();
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void Fail(const std::string& what, const std::string& detail) const;

    void RequireWritable(const char* what) const;

    std::filesystem::path _path;
    std::unique_ptr<DataDirectoryLock> _lock;  // read-write only
    Access _access = Access::ReadWrite;
    std::vector<DamagedEntry> _unreadable;  // read-only: rows left unread in prefs
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;       // INSERT OR REPLACE one key
    sqlite3_stmt* _delete = nullptr;       // DELETE one key
    sqlite3_stmt* _keepDamaged = nullptr;  // INSERT one row of prefs_damaged
    std::map<std::string, Value> _saved;                   // what the file holds
    Batch _staged;
    std::vector<DamagedEntry> _movedAside;                 // by this opening

    // The writer thread. The game thread owns _staged, _saved and _unconfirmed; the rest is
    // shared under _mutex.
    struct Pending {
        std::optional<Value> value;
        unsigned long long handOff = 0;  // the hand-off that carried it
    };
    std::map<std::string, Pending> _unconfirmed;  // handed to the writer, not known committed
    unsigned long long _handOffs = 0;
    std::thread _writer;
    mutable std::mutex _mutex;
    std::condition_variable _wake;      // the writer: work or stop
    mutable std::condition_variable _idle;  // the game thread: the writer has nothing left
    Batch _handedOff;                   // waiting for the writer, newest values
    unsigned long long _handedOffUpTo = 0;  // the last hand-off merged into _handedOff
    bool _commitAsked = false;
    bool _writing = false;
    bool _stopWriter = false;
    int _writerLockWaitMs = PlayLockWaitMs;
    struct Committed {
        Batch batch;
        unsigned long long upTo = 0;  // every hand-off up to this one is in it
    };
    std::vector<Committed> _committed;  // committed, not yet moved into _saved
    std::optional<std::string> _outcome;  // the last commit's failure, "" for success
    std::atomic<bool> _toCollect{false};  // _committed or _outcome holds news; set under _mutex
};

}  // namespace dw
