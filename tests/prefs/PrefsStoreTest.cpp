/*
 * Exercises a preference store kept in one SQLite file, by calling the store and then looking at
 * the file through a separate connection. Writes stay staged in memory until a save commits them,
 * either before the call returns or later on a writer thread, so many tests compare what the store
 * reads with what the file holds at each step. Each store works in a temporary directory, and an
 * inner block closes it where a test needs to reopen the file. Opening the store creates its
 * tables, so raw statements on them come after that, unless the test builds a file of its own
 * first.
 */
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

namespace dw {
namespace {

// A second connection straight to the file, to see what is on disk rather than staged.
class RawDb {
public:
    // A missing file is created, which the foreign file cases use to build their databases from
    // nothing. A failure to open is recorded without stopping the test; SQLite can still give the
    // message from the handle.
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &_db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(_db);
    }
    // Closing needs all statements of the connection finalized, so each method below finalizes its
    // own before it returns.
    ~RawDb() { sqlite3_close(_db); }
    // The object owns its handle; a copy would close the same connection twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or more statements separated by semicolons. An SQL error is recorded as a test
    // failure with the statement's text, and the test goes on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        // Frees the message SQLite allocated; on success the pointer is null and the call does
        // nothing.
        sqlite3_free(error);
    }
    // The stored value of a key as text, nullopt when the file has no such row.
    std::optional<std::string> Value(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<std::string> value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite converts the value to text on reading, so a stored integer 12 comes back as
            // "12" and the tests can compare all types as strings.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // A row whose value is NULL gives a null pointer and reads as "", which keeps nullopt
            // for the case where no row came back.
            value = text ? text : "";
        }
        sqlite3_finalize(statement);
        return value;
    }
    int RowCount() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, "SELECT count(*) FROM prefs", -1, &statement, nullptr);
        // An empty table gives 0 and a failed query gives -1, so a missing table cannot pass for
        // an empty one.
        int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return count;
    }

private:
    sqlite3* _db = nullptr;
};

std::filesystem::path FileIn(const test::TempDir& dir) { return dir.Path() / PrefsStore::FileName; }

TEST(PrefsStoreTest, ValuesSurviveReopen) {
    test::TempDir dir;
    const std::string big(100000, 'x');
    // Holds both kinds of quote, a backslash, two-byte UTF-8 characters and JSON, which would
    // break a store that pasted values into its SQL. The letter t and the space end the hex
    // escapes, as neither is a hex digit.
    const std::string odd = "qu\"ote\\ 'single' \xC3\xA9t\xC3\xA9 {\"json\":[1]}";
    {
        // This store closes at the end of the block, so the values checked below can come from
        // nowhere but the file.
        PrefsStore prefs(dir.Path());
        prefs.SetInt("zero", 0);
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("max", INT_MAX);
        prefs.SetString("empty", "");
        prefs.SetString("odd", odd);
        prefs.SetString("big", big);
        // The key changes type as well as value before the save; the later text must replace the
        // integer, not sit beside it.
        prefs.SetInt("replaced", 1);
        prefs.SetString("replaced", "now a text");
        // Set and deleted within one save, so the key must leave no trace in the file.
        prefs.SetInt("never", 5);
        prefs.DeleteKey("never");
        prefs.Save();
    }
    PrefsStore prefs(dir.Path());
    // The default 9 differs from the stored 0, so a key lost on the way would show. The empty text
    // below is checked against "default" for the same reason.
    EXPECT_EQ(prefs.GetInt("zero", 9), 0);
    EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("odd"), odd);
    EXPECT_EQ(prefs.GetString("big"), big);
    EXPECT_EQ(prefs.GetString("replaced"), "now a text");
    EXPECT_FALSE(prefs.HasKey("never"));
}

TEST(PrefsStoreTest, StagedWritesReachTheFileOnlyOnSave) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("gold", 12);
    prefs.SetString("text", "hello");
    RawDb raw(FileIn(dir));
    // Both writes are still staged. A count of 0 rather than -1 also shows that opening the store
    // has already made the table.
    EXPECT_EQ(raw.RowCount(), 0);
    EXPECT_EQ(prefs.GetInt("gold"), 12);  // the game sees its own staged writes

    prefs.Save();
    EXPECT_EQ(raw.Value("gold"), "12");
    EXPECT_EQ(raw.Value("text"), "hello");

    prefs.SetInt("gold", 13);
    EXPECT_EQ(raw.Value("gold"), "12");
    prefs.Save();
    EXPECT_EQ(raw.Value("gold"), "13");
}

// A value the file already holds stages nothing, and setting a key back to it drops a change
// staged in between: the file must end with the last value set, not the one before.
TEST(PrefsStoreTest, SettingTheStoredValueAgainStagesNothingAndUndoesAStagedChange) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("gold", 12);
    prefs.SetString("text", "hello");
    prefs.Save();
    RawDb raw(FileIn(dir));
    // The raw update plants a marker the store does not know of: it still takes "hello" as the
    // saved text. If a later save wrote "hello" again the marker would be gone, so its survival
    // proves that nothing was written.
    raw.Exec("UPDATE prefs SET value = 'changed behind the store' WHERE key = 'text'");
    prefs.SetString("text", "hello");
    prefs.SetInt("gold", 12);
    prefs.Save();
    EXPECT_EQ(raw.Value("text"), "changed behind the store") << "an unchanged text is not written again";

    // Each key is staged with a new value and then set back. For gold that is 12 saved, 40 staged,
    // 12 set: the last call has to drop the staged 40, since merely ignoring an unchanged value
    // would let 40 reach the file.
    prefs.SetInt("gold", 40);
    prefs.SetString("text", "bye");
    prefs.SetInt("gold", 12);
    prefs.SetString("text", "hello");
    EXPECT_EQ(prefs.GetInt("gold"), 12);
    EXPECT_EQ(prefs.GetString("text"), "hello");
    prefs.Save();
    EXPECT_EQ(raw.Value("gold"), "12");
    EXPECT_EQ(raw.Value("text"), "changed behind the store");

    // The staged delete must go too. If setting 12 were skipped as unchanged while the delete
    // stayed staged, the save would remove the row.
    prefs.DeleteKey("gold");
    prefs.SetInt("gold", 12);
    prefs.Save();
    EXPECT_EQ(raw.Value("gold"), "12") << "a delete undone by setting the stored value";
}

TEST(PrefsStoreTest, DeletedKeyLeavesTheFileOnSave) {
    test::TempDir dir;
    {
        PrefsStore prefs(dir.Path());
        prefs.SetInt("login", 0);
        prefs.SetInt("keep", 1);
        prefs.Save();
        prefs.DeleteKey("login");
        EXPECT_FALSE(prefs.HasKey("login"));
        RawDb raw(FileIn(dir));
        // The delete is staged like any other write: the store already hides the key while the
        // file keeps its row until the save.
        EXPECT_EQ(raw.Value("login"), "0");
        prefs.Save();
        EXPECT_EQ(raw.Value("login"), std::nullopt);
    }
    PrefsStore prefs(dir.Path());
    EXPECT_FALSE(prefs.HasKey("login"));
    EXPECT_TRUE(prefs.HasKey("keep"));
}

TEST(PrefsStoreTest, ReadingTheOtherTypeGivesTheDefault) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("number", 5);
    prefs.SetString("text", "7");
    prefs.SetString("emptyText", "");
    // Each key is read both as a number and as a text, with defaults that differ from the stored
    // values, so a default cannot be mistaken for a conversion.
    struct Case {
        const char* key;
        int intDefault;
        const char* textDefault;
        int expectedInt;
        std::string expectedText;
    };
    // No conversion happens in either direction: number holds 5 but reads as the text "d", and
    // text holds "7" but reads as the number -1. An empty text counts as present, so it gives ""
    // and not "d".
    const Case cases[] = {
        {"number", -1, "d", 5, "d"},
        {"text", -1, "d", -1, "7"},  // a text of digits is still a text
        {"emptyText", 3, "d", 3, ""},
        {"absent", 4, "d", 4, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.GetInt(c.key, c.intDefault), c.expectedInt);
        EXPECT_EQ(prefs.GetString(c.key, c.textDefault), c.expectedText);
    }
}

TEST(PrefsStoreTest, EntriesMergeSavedAndStagedSortedByKey) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("music", 1);
    prefs.SetString("storeData", "{\"list\":[]}");
    prefs.SetInt("login", 0);
    prefs.Save();
    // The three staged changes cover the ways to merge with the saved rows: a new key, a removed
    // one, and one whose value and type are both replaced.
    prefs.SetInt("ChapterStatus", -3);  // upper case sorts first
    prefs.DeleteKey("login");
    prefs.SetString("music", "loud");

    std::vector<std::tuple<std::string, std::string, std::string>> seen;
    // Copied into tuples in the order returned, so the comparison checks the sorting as well as
    // the contents.
    for (const auto& e : prefs.Entries()) seen.emplace_back(e.key, e.type, e.value);
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"ChapterStatus", "int", "-3"},
        {"music", "text", "loud"},
        {"storeData", "text", "{\"list\":[]}"},
    };
    EXPECT_EQ(seen, expected);
}

// The file must stay as it was: refusing a file is no excuse to write into it.
TEST(PrefsStoreTest, ForeignFileIsRefusedByNameAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        // A part of the error message that must tell what is wrong with the file.
        const char* reason;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::filesystem::path& file) {
             std::ofstream(file) << std::string(2048, 'n') << "this is a note, not a save";
         },
         "not a SQLite database"},
        {"prefs with other columns",
         [](const std::filesystem::path& file) { RawDb(file).Exec("CREATE TABLE prefs(k TEXT, v TEXT)"); },
         "table prefs has columns (k, v)"},
        {"prefs without its primary key",
         [](const std::filesystem::path& file) { RawDb(file).Exec("CREATE TABLE prefs(key TEXT, type TEXT, value)"); },
         "keyed by key"},
        {"prefs as a view",
         [](const std::filesystem::path& file) { RawDb(file).Exec("CREATE VIEW prefs AS SELECT 1 AS key"); },
         "prefs is a view"},
        {"side table with other columns",
         [](const std::filesystem::path& file) { RawDb(file).Exec("CREATE TABLE prefs_damaged(key TEXT)"); },
         "table prefs_damaged has columns (key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The file is complete before the store opens it: the temporary stream or connection
        // inside each case closes at the end of its statement.
        c.make(FileIn(dir));
        std::ifstream before(FileIn(dir), std::ios::binary);
        // The whole file is read as bytes, up to the end marked by the default iterator, for
        // comparison after the refusal.
        const std::string bytes{std::istreambuf_iterator<char>(before), {}};
        try {
            PrefsStore prefs(dir.Path());
            // Reached only if the constructor did not throw. It records the failure without
            // throwing, so the bytes are still compared below.
            ADD_FAILURE() << "opened a foreign file";
        } catch (const PrefsError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(FileIn(dir).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        std::ifstream after(FileIn(dir), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes);
    }
}

// A store made before the side table existed keeps its keys and gets the table at its next open.
TEST(PrefsStoreTest, AStoreWithoutTheSideTableGetsIt) {
    test::TempDir dir;
    // The value column has no declared type, so SQLite keeps 12 as an integer, as the int row
    // needs.
    RawDb(FileIn(dir)).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                            "INSERT INTO prefs VALUES('playerGoldAmount', 'int', 12)");
    PrefsStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("playerGoldAmount"), 12);
    prefs.KeepDamaged("storeData", "{not json", "syntax error");
    // Stops the test if the entry is missing, because the next line reads element 0.
    ASSERT_EQ(prefs.Damaged().size(), 1u);
    EXPECT_EQ(prefs.Damaged()[0].text, "{not json");
}

TEST(PrefsStoreTest, DamagedTextSurvivesTheNextSaveOfItsKey) {
    test::TempDir dir;
    {
        PrefsStore prefs(dir.Path());
        prefs.SetString("storeData", "{not json");
        prefs.Save();
        // The damaged text is set aside before its key gets a new value. The save that follows
        // replaces the row in prefs, and from then on the side table has the sole copy in the
        // file.
        prefs.KeepDamaged("storeData", "{not json", "syntax error");
        prefs.SetString("storeData", "{\"list\":[]}");
        prefs.Save();
    }
    PrefsStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetString("storeData"), "{\"list\":[]}");
    const auto damaged = prefs.Damaged();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].key, "storeData");
    EXPECT_EQ(damaged[0].text, "{not json");
    EXPECT_EQ(damaged[0].reason, "syntax error");
}

// A failed commit leaves none of the keys written before the failure in the file, and keeps
// everything staged for the next try.
TEST(PrefsStoreTest, FailedSaveWritesNothingAndKeepsTheStagedWrites) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    RawDb raw(FileIn(dir));
    // The trigger needs the prefs table, so the store is opened first. ABORT undoes the failing
    // insert alone and leaves earlier ones in the transaction, so key a disappears only if the
    // store rolls the whole save back.
    raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    prefs.SetInt("a", 1);  // written before the failing key
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    try {
        prefs.Save();
        ADD_FAILURE() << "save succeeded";
    } catch (const PrefsError& error) {
        EXPECT_NE(std::string(error.what()).find("disk says no"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(FileIn(dir).string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(raw.RowCount(), 0);
    EXPECT_EQ(prefs.GetInt("b"), 2);

    raw.Exec("DROP TRIGGER refuse");
    prefs.Save();
    // Nothing was set again after the failure, so all three rows come from the writes kept staged.
    EXPECT_EQ(raw.RowCount(), 3);
    EXPECT_EQ(raw.Value("b"), "2");
}

// A row another program wrote (or a hand edit) would be overwritten by the next save of its
// key; it is set aside instead and the key reads as absent.
TEST(PrefsStoreTest, UnreadableRowsMoveToTheSideTable) {
    test::TempDir dir;
    {
        RawDb raw(FileIn(dir));
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        // Four rows are unreadable, each in its own way: a word under int, an unknown type, a
        // number above INT_MAX (2147483647), and a NULL text. The login row is valid and has to
        // stay.
        raw.Exec("INSERT INTO prefs VALUES('gold', 'int', 'lots'), ('speed', 'float', 2.5), "
                 "('huge', 'int', 9999999999), ('name', 'text', NULL), ('login', 'int', 0)");
    }
    {
        PrefsStore prefs(dir.Path());
        EXPECT_TRUE(prefs.HasKey("login"));
        for (const char* key : {"gold", "speed", "huge", "name"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
        std::map<std::string, std::string> kept;
        // Collected in a map, so the order in which the store lists damaged rows does not matter.
        // The number comes back as its digits and the NULL as an empty text.
        for (const auto& d : prefs.Damaged()) kept[d.key] = d.text;
        const std::map<std::string, std::string> expected = {
            {"gold", "lots"}, {"huge", "9999999999"}, {"name", ""}, {"speed", "2.5"}};
        EXPECT_EQ(kept, expected);
    }
    // The login row alone is left, so the others were moved and not just copied, although the test
    // never calls Save.
    EXPECT_EQ(RawDb(FileIn(dir)).RowCount(), 1);
}

// Saves in play hand their commit to the store's writer thread. Each case runs its steps on a
// fresh store and then checks the file (through a second connection) and what the store reads.
TEST(PrefsStoreTest, BackgroundCommitsHoldTheStateOfTheirHandOffAndLoseNothing) {
    using Steps = std::function<void(PrefsStore&, RawDb&)>;
    // Waits for the writer, then takes the outcome: an empty string means success, anything else
    // is the error text. Taking it clears it, so a second call must find nothing. Several
    // hand-offs before one wait also give a single outcome.
    auto waitFor = [](PrefsStore& prefs, const std::string& failurePart) {
        prefs.WaitForCommits();
        std::optional<std::string> outcome = prefs.CollectCommit();
        ASSERT_TRUE(outcome.has_value()) << "a finished commit is reported";
        if (failurePart.empty()) {
            EXPECT_EQ(*outcome, "");
        } else {
            EXPECT_NE(outcome->find(failurePart), std::string::npos) << *outcome;
        }
        EXPECT_FALSE(prefs.CollectCommit().has_value()) << "reported once";
    };
    const char* refuseB = "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' BEGIN SELECT RAISE(ABORT, 'disk says no'); END";
    struct Case {
        const char* name;
        Steps steps;
        // Checked after the store is closed, together with the row count, so an extra row fails
        // too.
        std::map<std::string, std::string> file;  // every row of prefs afterwards
        // Integer values the store must give while it is still open; they can be newer than the
        // file.
        std::map<std::string, int> reads;
    };
    const Case cases[] = {
        {"a write after the hand-off waits for the next commit",
         [&](PrefsStore& prefs, RawDb& raw) {
             prefs.SetInt("a", 1);
             prefs.SaveInBackground();
             // This 2 is staged after 1 was handed off, so the commit must not pick it up. It is
             // never saved: the store reads 2 while the file still holds 1 even after closing.
             prefs.SetInt("a", 2);
             EXPECT_EQ(prefs.GetInt("a"), 2);
             waitFor(prefs, "");
             EXPECT_EQ(raw.Value("a"), "1");
         },
         {{"a", "1"}}, {{"a", 2}}},
        {"a value read while its commit runs is the handed-off one, and setting it again stages nothing",
         [&](PrefsStore& prefs, RawDb&) {
             prefs.SetInt("a", 1);
             prefs.SaveInBackground();
             // Must hold whether the writer has finished or not, so the store has to look at the
             // batch in flight as well as at the saved values.
             EXPECT_EQ(prefs.GetInt("a"), 1);
             prefs.SetInt("a", 1);
             EXPECT_EQ(prefs.Entries().size(), 1u);
             waitFor(prefs, "");
         },
         {{"a", "1"}}, {{"a", 1}}},
        {"setting back the saved value during a commit of another is committed too",
         [&](PrefsStore& prefs, RawDb&) {
             prefs.SetInt("a", 1);
             prefs.Save();
             prefs.SetInt("a", 2);
             prefs.SaveInBackground();
             // The file may still hold 1 here while 2 is on its way. Compared with the file's old
             // value, this write would look unchanged and be dropped, and the file would end with
             // 2; it has to be compared with the handed-off value.
             prefs.SetInt("a", 1);
             prefs.SaveInBackground();
             waitFor(prefs, "");
         },
         {{"a", "1"}}, {{"a", 1}}},
        {"a deleted key leaves the file",
         [&](PrefsStore& prefs, RawDb&) {
             prefs.SetInt("a", 1);
             prefs.SetInt("b", 2);
             prefs.Save();
             prefs.DeleteKey("a");
             prefs.SaveInBackground();
             // Checked during and after the commit: the old row must not show through while the
             // delete is in flight.
             EXPECT_FALSE(prefs.HasKey("a"));
             waitFor(prefs, "");
             EXPECT_FALSE(prefs.HasKey("a"));
         },
         {{"b", "2"}}, {{"b", 2}}},
        {"a failed commit writes nothing and the next one carries its writes",
         [&](PrefsStore& prefs, RawDb& raw) {
             raw.Exec(refuseB);
             prefs.SetInt("a", 1);
             prefs.SetInt("b", 2);
             prefs.SaveInBackground();
             waitFor(prefs, "disk says no");
             // The insert of a was rolled back along with b, yet the store still reads both. The
             // next hand-off adds c and must carry all three.
             EXPECT_EQ(raw.RowCount(), 0);
             EXPECT_EQ(prefs.GetInt("b"), 2);
             raw.Exec("DROP TRIGGER refuse");
             prefs.SetInt("c", 3);
             prefs.SaveInBackground();
             waitFor(prefs, "");
         },
         {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"a waiting save commits what a failed background commit held, under newer writes",
         [&](PrefsStore& prefs, RawDb& raw) {
             raw.Exec(refuseB);
             prefs.SetInt("a", 1);
             prefs.SetInt("b", 2);
             prefs.SaveInBackground();
             // Waits without collecting, so the failure is still unreported when Save runs. Save
             // must then write the failed batch beneath the newer value: a goes from 1 to 5 and b
             // stays 2.
             prefs.WaitForCommits();
             raw.Exec("DROP TRIGGER refuse");
             prefs.SetInt("a", 5);
             prefs.Save();
             EXPECT_FALSE(prefs.CollectCommit().has_value()) << "the waiting save answered for it";
         },
         {{"a", "5"}, {"b", "2"}}, {{"a", 5}, {"b", 2}}},
        {"hand-offs while a commit waits out another connection's lock all land, the newest last",
         [&](PrefsStore& prefs, RawDb& raw) {
             // Takes the write lock on the second connection, so no commit can land before the
             // ROLLBACK below.
             raw.Exec("BEGIN IMMEDIATE");
             prefs.SetInt("a", 1);
             // The argument lets the commit wait longer for the lock. It has to last until the
             // ROLLBACK, or the commit would fail and waitFor would see an error.
             prefs.SaveInBackground(PrefsStore::ClosingLockWaitMs * 5);
             prefs.SetInt("a", 2);
             prefs.SetInt("b", 7);
             prefs.SaveInBackground(PrefsStore::ClosingLockWaitMs * 5);
             prefs.SetInt("a", 3);
             prefs.SaveInBackground(PrefsStore::ClosingLockWaitMs * 5);
             raw.Exec("ROLLBACK");
             waitFor(prefs, "");
             // After the hand-offs the file holds a = 3 and b = 7. The value 2 was handed off
             // earlier but has been overtaken, so it must count as a change.
             prefs.SetInt("a", 2);  // not what the file holds: staged again
             prefs.Save();
         },
         {{"a", "2"}, {"b", "7"}}, {{"a", 2}, {"b", 7}}},
        {"nothing to commit is a success at once",
         [&](PrefsStore& prefs, RawDb&) {
             prefs.SaveInBackground();
             // Collected without waiting: with nothing staged, the success is there as soon as the
             // call returns. An empty optional would mean that there is no outcome to report.
             EXPECT_EQ(prefs.CollectCommit(), std::optional<std::string>(""));
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        {
            PrefsStore prefs(dir.Path());
            RawDb raw(FileIn(dir));
            c.steps(prefs, raw);
            // Read before the store closes, since staged values that were not handed off exist
            // only in memory.
            for (const auto& [key, value] : c.reads) EXPECT_EQ(prefs.GetInt(key, -1), value) << key;
        }
        // A fresh connection, opened once the store is gone and its writer has finished.
        RawDb raw(FileIn(dir));
        EXPECT_EQ(raw.RowCount(), static_cast<int>(c.file.size()));
        for (const auto& [key, value] : c.file) EXPECT_EQ(raw.Value(key), value) << key;
    }
}

TEST(PrefsStoreTest, ClosingTheStoreWaitsForTheCommitItWasHanded) {
    test::TempDir dir;
    {
        PrefsStore prefs(dir.Path());
        prefs.SetString("record", std::string(200000, 'x'));
        prefs.SetInt("gold", 12);
        // No wait follows: the end of the block destroys the store at once, and the destructor has
        // to let the commit finish. The long text gives the writer enough work that a close which
        // did not wait could lose it.
        prefs.SaveInBackground();
    }
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetString("record").size(), 200000u);
    EXPECT_EQ(reopened.GetInt("gold"), 12);
}

}  // namespace
}  // namespace dw
