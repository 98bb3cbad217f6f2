#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/DataDirectoryLock.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>

namespace dw {
namespace {

// Opening reads the file; a second connection (the prefs dump tool) may hold its lock a moment.
constexpr int OpenLockWaitMs = 5000;  // milliseconds

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The shapes the store expects; a file with a different table under one of these names
// belongs to someone else, and we refuse it instead of writing into it.
struct TableShape {
    const char* name;
    std::vector<std::string> columns;
    const char* primaryKey;  // nullptr: none required
    const char* create;
};
const std::vector<TableShape>& Shapes() {
    static const std::vector<TableShape> shapes = {
        {"prefs", {"key", "type", "value"}, "key",
         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"},
        {"prefs_damaged", {"key", "text", "reason", "kept_at"}, nullptr,
         "CREATE TABLE IF NOT EXISTS prefs_damaged(key TEXT NOT NULL, text TEXT NOT NULL, "
         "reason TEXT NOT NULL, kept_at INTEGER)"},
    };
    return shapes;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string{};
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

const char* StorageClassName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "no value";
    }
}

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The save and the files SQLite keeps beside it are plain files or absent: a FIFO would hold the
// open for ever, a link would send the save's pages into whatever it names.
std::string OddCompanion(const std::filesystem::path& save) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::filesystem::path file = save.string() + suffix;
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) return file.filename().string() + " is a symbolic link";
        if (!S_ISREG(info.st_mode)) return file.filename().string() + " is not a regular file";
    }
    return {};
}

// SQLite's message, and for a failed read or write the system's reason: a file-size limit and a
// full disk are both "disk I/O error" to SQLite alone.
std::string ErrorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    const int primary = sqlite3_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db);
    if ((primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN) && system != 0) {
        text += std::string(": ") + std::strerror(system);
    }
    return text;
}

bool HasTable(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    // Unsure is "there": the read that follows says what is wrong.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return true;
    }
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc != SQLITE_DONE;
}

}  // namespace

PrefsStore::PrefsStore(const std::filesystem::path& dataDir, Access access)
    : _path(dataDir / FileName), _access(access) {
    const bool readOnly = access == Access::ReadOnly;
    if (!readOnly) {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        if (error) Fail("cannot make the data directory", error.message());
        _lock = std::make_unique<DataDirectoryLock>(dataDir, _path);
    }

    if (const std::string odd = OddCompanion(_path); !odd.empty()) Fail("cannot be opened", odd);
    const int flags = SQLITE_OPEN_NOFOLLOW | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        std::string detail = _db ? sqlite3_errmsg(_db) : "out of memory";
        Close();
        Fail("cannot open the file", detail);
    }
    try {
        sqlite3_busy_timeout(_db, OpenLockWaitMs);
        const bool hasEveryTable = CheckShape();
        if (!readOnly) {
            SetUpJournal();
            if (!hasEveryTable) CreateTables();
            PrepareStatements();
        }
        // A game killed in its very first start can leave a file without tables: a save with no keys.
        if (readOnly && !HasTable(_db, "prefs")) return;
        LoadRows();
    } catch (...) {
        Close();
        throw;
    }
}

PrefsStore::~PrefsStore() { Close(); }

void PrefsStore::Close() {
    StopWriter();
    for (sqlite3_stmt** statement : {&_upsert, &_delete, &_keepDamaged}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

void PrefsStore::Fail(const std::string& what) const { Fail(what, ErrorText(_db)); }

void PrefsStore::Fail(const std::string& what, const std::string& detail) const {
    throw PrefsError("prefs store " + _path.string() + ": " + what + " (" + detail + ")");
}

sqlite3_stmt* PrefsStore::Prepare(const char* sql, const char* what) const {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) return statement;
    sqlite3_finalize(statement);
    if ((rc & 0xff) == SQLITE_NOTADB) Fail("is not a SQLite database");
    Fail(what);
}

void PrefsStore::Exec(const char* sql, const char* what) {
    StatementPtr statement(Prepare(sql, what));
    Run(statement.get(), what);
}

// Steps a statement that returns no rows and makes it ready for the next use.
void PrefsStore::Run(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    std::string detail = rc == SQLITE_DONE || rc == SQLITE_ROW ? "" : ErrorText(_db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what, detail);
}

// Reading the schema is the first read of the file, so a file that is not a database is
// refused here, before anything is written into it. True when every table is there already.
bool PrefsStore::CheckShape() {
    const char* what = "cannot read the schema";
    StatementPtr kind(Prepare("SELECT type FROM sqlite_master WHERE name = ?1", what));
    bool hasEveryTable = true;
    for (const TableShape& shape : Shapes()) {
        sqlite3_reset(kind.get());
        sqlite3_bind_text(kind.get(), 1, shape.name, -1, SQLITE_STATIC);
        int rc = sqlite3_step(kind.get());
        if (rc == SQLITE_DONE) {  // a new store; the table is made next
            hasEveryTable = false;
            continue;
        }
        if (rc != SQLITE_ROW) {
            if ((rc & 0xff) == SQLITE_NOTADB) Fail("is not a SQLite database");
            Fail(what);
        }
        const std::string type = ColumnText(kind.get(), 0);
        if (type != "table") Fail("has the wrong shape", std::string(shape.name) + " is a " + type + ", not a table");

        // The plain pragma, in column order, costs a start less than its table-valued form. The
        // name is one of ours, never a text from outside.
        const std::string tableInfo = std::string("PRAGMA table_info(\"") + shape.name + "\")";
        StatementPtr columns(Prepare(tableInfo.c_str(), what));
        constexpr int NameColumn = 1, PrimaryKeyColumn = 5;
        std::vector<std::string> found;
        std::string primaryKey;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            found.push_back(ColumnText(columns.get(), NameColumn));
            if (sqlite3_column_int(columns.get(), PrimaryKeyColumn) == 1) primaryKey = found.back();
        }
        if (rc != SQLITE_DONE) Fail(what);
        const bool keyed = !shape.primaryKey || primaryKey == shape.primaryKey;
        if (found != shape.columns || !keyed) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely on "(" + std::string.
            std::string detail = std::string("table ") + shape.name;
            detail.append(" has columns (").append(Join(found)).append("), expected (");
            detail.append(Join(shape.columns)).append(")");
            if (shape.primaryKey) detail.append(" keyed by ").append(shape.primaryKey);
            Fail("has the wrong shape", detail);
        }
    }
    return hasEveryTable;
}

// WAL: a commit appends the new pages to the log and its commit frame last, so a process
// killed mid-flush leaves a log without that frame and readers see the previous save.
// synchronous=FULL syncs the log at each commit, so a finished save also survives a power cut.
void PrefsStore::SetUpJournal() {
    StatementPtr journal(Prepare("PRAGMA journal_mode=WAL", "cannot set the journal mode"));
    int rc = sqlite3_step(journal.get());
    if (rc != SQLITE_ROW) Fail("cannot set the journal mode");
    std::string mode = ColumnText(journal.get(), 0);
    // The rollback journal is atomic too, only slower; a file system without shared memory
    // refuses WAL.
    if (mode != "wal") Log::Warn("Prefs store {} keeps journal mode {}", _path.string(), mode);
    journal.reset();
    Exec("PRAGMA synchronous=FULL", "cannot set the sync mode");
}

void PrefsStore::CreateTables() {
    for (const TableShape& shape : Shapes()) Exec(shape.create, "cannot make its tables");
}

void PrefsStore::PrepareStatements() {
    const char* what = "cannot prepare its statements";
    _upsert = Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", what);
    _delete = Prepare("DELETE FROM prefs WHERE key IS ?1", what);
    _keepDamaged = Prepare("INSERT INTO prefs_damaged(key, text, reason, kept_at) VALUES(?1, ?2, ?3, ?4)", what);
}

void PrefsStore::LoadRows() {
    StatementPtr rows(Prepare("SELECT key, type, value FROM prefs", "cannot read the saved keys"));
    std::vector<DamagedEntry> unreadable;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key = ColumnText(rows.get(), 0);
        const std::string type = ColumnText(rows.get(), 1);
        const int storageClass = sqlite3_column_type(rows.get(), 2);
        auto setAside = [&](std::string reason) {
            unreadable.push_back({key, ColumnText(rows.get(), 2), std::move(reason)});
        };
        if (sqlite3_column_type(rows.get(), 0) == SQLITE_NULL) {
            setAside("a row without a key");
        } else if (type == "int" && storageClass == SQLITE_INTEGER) {
            const long long integer = sqlite3_column_int64(rows.get(), 2);
            if (integer < INT_MIN || integer > INT_MAX) {
                setAside("an integer out of the 32-bit range");
            } else {
                _saved[key] = Value{true, integer, {}};
            }
        } else if (type == "text" && storageClass == SQLITE_TEXT) {
            _saved[key] = Value{false, 0, ColumnText(rows.get(), 2)};
        } else {
            setAside("a row of type '" + type + "' holding " + StorageClassName(storageClass));
        }
    }
    if (rc != SQLITE_DONE) Fail("cannot read the saved keys");
    rows.reset();
    if (_access == Access::ReadOnly) {
        _unreadable = std::move(unreadable);
    } else if (!unreadable.empty()) {
        MoveAside(unreadable);
    }
}

void PrefsStore::RequireWritable(const char* what) const {
    if (_access == Access::ReadOnly) Fail(what, "the store is open read-only");
}

// A row the game cannot read (a hand edit, another program) would be overwritten by the next
// save of its key; it moves to the side table instead, and the key reads as absent.
void PrefsStore::MoveAside(const std::vector<DamagedEntry>& unreadable) {
    Exec("BEGIN IMMEDIATE", "cannot set unreadable rows aside");
    try {
        for (const DamagedEntry& row : unreadable) {
            BindText(_keepDamaged, 1, row.key);
            BindText(_keepDamaged, 2, row.text);
            BindText(_keepDamaged, 3, row.reason);
            sqlite3_bind_int64(_keepDamaged, 4, static_cast<sqlite3_int64>(std::time(nullptr)));
            Run(_keepDamaged, "cannot set unreadable rows aside");
            if (row.key.empty()) {
                sqlite3_bind_null(_delete, 1);
            } else {
                BindText(_delete, 1, row.key);
            }
            Run(_delete, "cannot set unreadable rows aside");
        }
        Exec("COMMIT", "cannot set unreadable rows aside");
    } catch (...) {
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    _movedAside.insert(_movedAside.end(), unreadable.begin(), unreadable.end());
    for (const DamagedEntry& row : unreadable) {
        Log::Error("Prefs key \"{}\" in {} is unreadable ({}); kept in prefs_damaged", row.key,
                   _path.string(), row.reason);
    }
}

std::optional<PrefsStore::Value> PrefsStore::Find(const std::string& key) const {
    if (auto staged = _staged.find(key); staged != _staged.end()) return staged->second;
    if (auto pending = _unconfirmed.find(key); pending != _unconfirmed.end()) return pending->second.value;
    if (auto saved = _saved.find(key); saved != _saved.end()) return saved->second;
    return std::nullopt;
}

// What the file holds for the key, or will once the commits handed off are done; null: nothing.
const PrefsStore::Value* PrefsStore::Held(const std::string& key) const {
    if (auto pending = _unconfirmed.find(key); pending != _unconfirmed.end()) {
        return pending->second.value ? &*pending->second.value : nullptr;
    }
    auto saved = _saved.find(key);
    return saved != _saved.end() ? &saved->second : nullptr;
}

bool PrefsStore::HasKey(const std::string& key) const { return Find(key).has_value(); }

PrefsStore::Kind PrefsStore::KindOf(const std::string& key) const {
    auto value = Find(key);
    if (!value) return Kind::Absent;
    return value->isInt ? Kind::Int : Kind::Text;
}

bool PrefsStore::WasMovedAside(const std::string& key) const {
    return std::any_of(_movedAside.begin(), _movedAside.end(), [&](const DamagedEntry& row) { return row.key == key; });
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto value = Find(key);
    return value && value->isInt ? static_cast<int>(value->integer) : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto value = Find(key);
    return value && !value->isInt ? value->text : defaultValue;
}

// A value the file already holds is not written again: between two saves most records have
// not changed, and the transaction then carries only the ones that did.
void PrefsStore::SetInt(const std::string& key, int value) {
    RequireWritable("cannot write a key");
    if (const Value* held = Held(key); held && held->isInt && held->integer == value) {
        _staged.erase(key);
        return;
    }
    _staged[key] = Value{true, value, {}};
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    RequireWritable("cannot write a key");
    if (const Value* held = Held(key); held && !held->isInt && held->text == value) {
        _staged.erase(key);
        return;
    }
    _staged[key] = Value{false, 0, value};
}

void PrefsStore::DeleteKey(const std::string& key) {
    RequireWritable("cannot delete a key");
    _staged[key] = std::nullopt;
}

void PrefsStore::Save(int lockWaitMs) {
    if (_writer.joinable()) {
        WaitForCommits();
        CollectCommit();
        // What a failed background commit held comes back under what was staged since.
        std::lock_guard lock(_mutex);
        for (auto& [key, value] : _handedOff) _staged.try_emplace(key, std::move(value));
        _handedOff.clear();
        _unconfirmed.clear();
    }
    if (_staged.empty()) return;
    Commit(_staged, lockWaitMs);
    for (auto& [key, value] : _staged) {
        if (value) {
            _saved[key] = std::move(*value);
        } else {
            _saved.erase(key);
        }
    }
    _staged.clear();
}

void PrefsStore::Commit(const Batch& batch, int lockWaitMs) {
    // The wait is bounded: a lock held elsewhere fails this save, and the next one tries again.
    sqlite3_busy_timeout(_db, lockWaitMs);
    struct RestoreWait {
        sqlite3* db;
        ~RestoreWait() { sqlite3_busy_timeout(db, OpenLockWaitMs); }
    } restoreWait{_db};
    Exec("BEGIN IMMEDIATE", "cannot start a save");
    try {
        for (const auto& [key, value] : batch) {
            if (!value) {
                BindText(_delete, 1, key);
                Run(_delete, "cannot delete a key");
                continue;
            }
            BindText(_upsert, 1, key);
            sqlite3_bind_text(_upsert, 2, value->isInt ? "int" : "text", -1, SQLITE_STATIC);
            if (value->isInt) {
                sqlite3_bind_int64(_upsert, 3, value->integer);
            } else {
                BindText(_upsert, 3, value->text);
            }
            Run(_upsert, "cannot write a key");
        }
        Exec("COMMIT", "cannot commit a save");
    } catch (...) {
        // A failed COMMIT can leave the transaction open; nothing of it may reach the file.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void PrefsStore::SaveInBackground(int lockWaitMs) {
    std::lock_guard lock(_mutex);
    if (_staged.empty() && _handedOff.empty() && !_writing && !_commitAsked) {
        _outcome = std::string{};  // nothing to commit: the file holds the game already
        _toCollect.store(true, std::memory_order_release);
        return;
    }
    const unsigned long long handOff = ++_handOffs;
    for (auto& [key, value] : _staged) {
        _unconfirmed[key] = Pending{value, handOff};
        _handedOff[key] = std::move(value);
    }
    _staged.clear();
    _handedOffUpTo = handOff;
    _writerLockWaitMs = lockWaitMs;
    _commitAsked = true;
    if (!_writer.joinable()) _writer = std::thread(&PrefsStore::WriterLoop, this);
    _wake.notify_one();
}

void PrefsStore::WriterLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _commitAsked || _stopWriter; });
        if (!_commitAsked) break;  // stopping, and everything asked for is done
        Committed done;
        done.batch.swap(_handedOff);
        done.upTo = _handedOffUpTo;
        const int lockWaitMs = _writerLockWaitMs;
        _commitAsked = false;
        _writing = true;
        lock.unlock();
        std::string failure;
        try {
            if (!done.batch.empty()) Commit(done.batch, lockWaitMs);
        } catch (const std::exception& e) {
            failure = e.what();
            if (failure.empty()) failure = "an unknown failure";
        }
        lock.lock();
        _writing = false;
        if (failure.empty()) {
            _committed.push_back(std::move(done));
        } else {
            // Kept for the next try; what was handed off since is newer.
            for (auto& [key, value] : done.batch) _handedOff.try_emplace(key, std::move(value));
        }
        _outcome = failure;
        _toCollect.store(true, std::memory_order_release);
        if (!_commitAsked) _idle.notify_all();
    }
}

std::optional<std::string> PrefsStore::CollectCommit() {
    // Asked every frame: nothing new is told without taking the lock. A commit finishing right
    // now is then collected next frame, as if it had finished a moment later.
    if (!_toCollect.load(std::memory_order_acquire)) return std::nullopt;
    std::vector<Committed> committed;
    std::optional<std::string> outcome;
    {
        std::lock_guard lock(_mutex);
        committed.swap(_committed);
        outcome.swap(_outcome);
        _toCollect.store(false, std::memory_order_relaxed);
    }
    for (Committed& done : committed) {
        for (auto& [key, value] : done.batch) {
            // A key handed off again after this commit was taken keeps its newer value.
            auto pending = _unconfirmed.find(key);
            if (pending != _unconfirmed.end() && pending->second.handOff <= done.upTo) _unconfirmed.erase(pending);
            if (value) {
                _saved[key] = std::move(*value);
            } else {
                _saved.erase(key);
            }
        }
    }
    return outcome;
}

void PrefsStore::WaitForCommits() const {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_commitAsked && !_writing; });
}

void PrefsStore::StopWriter() {
    if (!_writer.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stopWriter = true;
    }
    _wake.notify_one();
    _writer.join();
}

std::vector<PrefsStore::Entry> PrefsStore::Entries() const {
    std::map<std::string, Value> merged = _saved;
    for (const auto& [key, pending] : _unconfirmed) {
        if (pending.value) {
            merged[key] = *pending.value;
        } else {
            merged.erase(key);
        }
    }
    for (const auto& [key, value] : _staged) {
        if (value) {
            merged[key] = *value;
        } else {
            merged.erase(key);
        }
    }
    std::vector<Entry> entries;
    entries.reserve(merged.size());
    for (auto& [key, value] : merged) {
        entries.push_back({key, value.isInt ? "int" : "text",
                           value.isInt ? std::to_string(value.integer) : std::move(value.text)});
    }
    return entries;
}

void PrefsStore::KeepDamaged(const std::string& key, const std::string& text,
                             const std::string& reason) {
    RequireWritable("cannot keep a damaged text");
    WaitForCommits();
    BindText(_keepDamaged, 1, key);
    BindText(_keepDamaged, 2, text);
    BindText(_keepDamaged, 3, reason);
    sqlite3_bind_int64(_keepDamaged, 4, static_cast<sqlite3_int64>(std::time(nullptr)));
    Run(_keepDamaged, "cannot keep a damaged text");
}

std::vector<PrefsStore::DamagedEntry> PrefsStore::Damaged() const {
    const char* what = "cannot read prefs_damaged";
    WaitForCommits();
    StatementPtr rows(Prepare("SELECT key, text, reason FROM prefs_damaged ORDER BY rowid", what));
    std::vector<DamagedEntry> damaged;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        damaged.push_back({ColumnText(row, 0), ColumnText(row, 1), ColumnText(row, 2)});
    }
    if (rc != SQLITE_DONE) Fail(what);
    return damaged;
}

}  // namespace dw
