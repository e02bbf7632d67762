/*
 * Exercises a typed key-value store through its memory and SQLite backends, then what is built on
 * it: batches, the data folder lock, the check that keeps a log out of store files, the static
 * facade and the command line. A typical file test writes through one store, closes it, damages or
 * blocks the file from outside with raw SQLite, permissions or a second process, then opens a new
 * store and compares values, captured log lines and file bytes. Closing the first store before the
 * next one opens matters, since the second must learn its values from the file and not from
 * memory. Tests that need a kill or another user fork a child and hear from it through a pipe. The
 * file tests share a fixture that gives each one its own temporary folder and removes it
 * afterwards.
 */
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/core/prefs_cli.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string and
// does not fail the test by itself.
std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
// Replaces the whole content, so a test can put junk where a valid store was.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Runs SQL on a raw connection, for files the store did not make.
void RawSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // An ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    // msg stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(msg);
    sqlite3_close(db);
}

// Rows in the file as another reader sees them.
int RawRows(const fs::path& p) {
    sqlite3* db = nullptr;
    // Stays -1 when the file or the table cannot be read, so a result of 0 proves that the table
    // exists and is empty.
    int n = -1;
    // Read-only, so that looking at a missing file does not create it.
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        // The statement goes first, because sqlite3_close refuses a connection that still has one.
        // Finalizing null does nothing.
        sqlite3_finalize(st);
    }
    // Also needed after a failed open, which normally still hands out a handle.
    sqlite3_close(db);
    return n;
}

// Every file of a folder and its bytes: a look that changes nothing leaves this as it was.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keyed by name, so the order in which the folder is walked cannot make two equal snapshots
    // differ.
    std::map<std::string, std::string> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty map instead of an exception. Whether the
    // folder exists has to be checked separately.
    for (auto& e : fs::directory_iterator(dir, ec)) out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

// Runs fn in a child process and returns what it returns ("" when all is well). With otherUser the child
// runs as nobody when the tests run as root, whom no file permission stops.
std::string InChild(bool otherUser, const std::function<std::string()>& fn) {
    // The child has its own copy of the test's memory, so a failed EXPECT there would never reach
    // the parent. That is why fn reports its problem as text, which travels through this pipe.
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(out[0]);
        std::string r;
        // The group changes before the user: once the process has given up root it may no longer
        // change its group. When the tests do not run as root, fn simply runs as the current user.
        if (otherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) r = "cannot become nobody";
        if (r.empty()) r = fn();
        // Success is sent as a word, so that an empty pipe can only mean a child that ended before
        // it reported.
        if (r.empty()) r = "ok";
        if (write(out[1], r.data(), r.size()) < 0) _exit(3);
        // Leaves without running exit handlers or the destructors of the objects copied from the
        // parent, such as the test fixture.
        _exit(0);
    }
    // While the parent held its own write end open, the read loop below would never see the end of
    // the data.
    close(out[1]);
    std::string got;
    char buf[512];
    // Reads to the end before waiting for the child: a child with more text than the pipe holds
    // would block in write, and a parent already waiting would hang with it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Success becomes an empty string, a silent child becomes a message of its own, and other text
    // is passed on as the reason.
    return got == "ok" ? "" : got.empty() ? "the child died" : got;
}

// Counts error lines only. Tests that want complete silence look at cap.lines() instead, which
// also shows warnings.
int Errors(const LogCapture& cap) {
    int n = 0;
    for (auto& l : cap.lines()) n += l.level == LogLevel::Error;
    return n;
}

// A fresh folder per test; the console log is kept quiet, captured lines are checked instead.
struct TempDirTest : ::testing::Test {
    fs::path dir;
    // Only the path is set up here; the file does not exist until a test or a store makes it.
    fs::path db;
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and tmpl holds the
        // real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "courier-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        db = dir / "prefs.db";
        Log::SetConsole(false);
    }
    void TearDown() override {
        Log::SetConsole(true);
        std::error_code ec;
        // Some tests take the write permission off the folder. Without it back, an ordinary user
        // could not remove the entries inside.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // The log and index files that move along with a database are skipped, so one moved
            // database counts as one.
            if (name.starts_with("prefs.db.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }
};

void ExpectSameFloat(std::optional<float> got, float want) {
    // Stops here on a missing value, because the lines below read through the optional.
    ASSERT_TRUE(got.has_value());
    // NaN is unequal even to itself, so any NaN is accepted for it. Everything else is compared by
    // its bits: 0.0f == -0.0f holds as a value comparison and would hide a lost sign.
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(*got));
    else
        EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(want)) << *got << " vs " << want;
}

// The two ends of the 32-bit range show a value that was stored too narrow or lost its sign.
const std::vector<int32_t> kInts = {0, 1, -1, std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::min()};
// Values that a detour through short decimal text, or a comparison by value, would spoil
// unnoticed. The literal 16777217 is 2^24 + 1, one bit more than a float holds, so it is already
// 16777216 here.
const std::vector<float> kFloats = {0.0f,
                                    -0.0f,
                                    0.1f,
                                    -123.456f,
                                    16777217.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::min(),
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::lowest(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()};
// The text with DROP TABLE would break a store that pasted values into its SQL. The string with a
// nul is given its length of 10, because a plain literal would end after "nul".
const std::vector<std::string> kStrings = {"",
                                           "Courier",
                                           "2026-12-26",
                                           "x'); DROP TABLE prefs; --",
                                           "tab\tnew\nline",
                                           std::string("nul\0inside", 10),
                                           "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
                                           std::string(100000, 'z')};

// ---------------------------------------------------------------- both backends

enum class Backend { Memory, Sqlite };

// Each test of this fixture runs once per backend, so it may only expect what both of them
// promise.
struct StoreTest : TempDirTest, ::testing::WithParamInterface<Backend> {
    std::unique_ptr<PrefStore> store;
    void SetUp() override {
        TempDirTest::SetUp();
        store = GetParam() == Backend::Memory ? MakeMemoryStore() : MakeSqliteStore(db.string());
    }
    void TearDown() override {
        // The store goes before the base class removes the folder that its file lies in.
        store.reset();
        TempDirTest::TearDown();
    }
};

TEST_P(StoreTest, ValuesRoundTripPerKind) {
    for (size_t i = 0; i < kInts.size(); ++i) {
        const std::string key = "int" + std::to_string(i);
        // Every value gets its own key, so a stale value from the step before cannot pass for the
        // new one.
        store->SetInt(key, kInts[i]);
        EXPECT_EQ(store->GetInt(key), kInts[i]) << key;
    }
    for (size_t i = 0; i < kFloats.size(); ++i) {
        const std::string key = "float" + std::to_string(i);
        store->SetFloat(key, kFloats[i]);
        SCOPED_TRACE(key);
        ExpectSameFloat(store->GetFloat(key), kFloats[i]);
    }
    for (size_t i = 0; i < kStrings.size(); ++i) {
        const std::string key = "string" + std::to_string(i);
        store->SetString(key, kStrings[i]);
        EXPECT_EQ(store->GetString(key), kStrings[i]) << key;
    }
    // A plain memory store counts as synced too, unlike a file store that fell back to memory and
    // was then changed.
    EXPECT_TRUE(store->Synced());
}

TEST_P(StoreTest, AnotherKindOrMissingKeyReadsNone) {
    store->SetInt("i", 7);
    store->SetFloat("f", 1.5f);
    // Text that would parse as 7 shows that GetInt does not convert between kinds.
    store->SetString("s", "7");
    EXPECT_EQ(store->GetFloat("i"), std::nullopt);
    EXPECT_EQ(store->GetString("i"), std::nullopt);
    EXPECT_EQ(store->GetInt("f"), std::nullopt);
    EXPECT_EQ(store->GetInt("s"), std::nullopt);
    EXPECT_EQ(store->GetInt("missing"), std::nullopt);
    // HasKey ignores the kind, so a caller can tell a key of another kind from a missing one.
    EXPECT_TRUE(store->HasKey("i"));
    EXPECT_FALSE(store->HasKey("missing"));

    // Writing another kind replaces the kind.
    store->SetString("i", "now text");
    EXPECT_EQ(store->GetInt("i"), std::nullopt);
    EXPECT_EQ(store->GetString("i"), "now text");
}

TEST_P(StoreTest, KeysAreCaseSensitiveArbitraryText) {
    const std::vector<std::string> keys = {
        "Sound", "sound", "SOUND", "", " ", "a\tb", std::string("k\0z", 3), "\xe2\x82\xac", "key'; --"};
    // All keys are written before any is read. If case were folded, "SOUND" would overwrite the
    // other two spellings and "Sound" would read 2 instead of 0.
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i]), static_cast<int32_t>(i));
    // Nine keys must stay nine entries; keys cut at the nul or merged by case would make the list
    // shorter.
    EXPECT_EQ(store->List().size(), keys.size());
}

TEST_P(StoreTest, EmptyViewIsTheEmptyKey) {
    // A default string_view has a null data pointer. SQLite binds a null pointer as NULL and not
    // as empty text, so the file backend has to treat this view as "".
    store->SetInt(std::string_view{}, 3);
    EXPECT_TRUE(store->Synced());
    EXPECT_EQ(store->GetInt(""), 3);
    if (GetParam() == Backend::Sqlite) {
        // Closed first, so that the value below comes from the file.
        store.reset();
        EXPECT_EQ(MakeSqliteStore(db.string())->GetInt(""), 3);
    }
}

TEST_P(StoreTest, OversizedKeyOrTextIsRefusedAndTheOldValueStays) {
    store->SetString("Name", "old");
    LogCapture cap;
    // Each of these two calls is one byte over its limit, and each refusal logs one error.
    store->SetString("Name", std::string(kPrefMaxTextBytes + 1, 'x'));
    store->SetInt(std::string(kPrefMaxKeyBytes + 1, 'k'), 1);
    EXPECT_EQ(Errors(cap), 2);
    EXPECT_EQ(store->GetString("Name"), "old");
    EXPECT_EQ(store->List().size(), 1u);
    // A refused change is dropped, not left waiting, so it does not make the store unsynced.
    EXPECT_TRUE(store->Synced());
    store->SetString("Name", std::string(kPrefMaxTextBytes, 'x'));  // the limit itself fits
    EXPECT_EQ(store->GetString("Name")->size(), kPrefMaxTextBytes);
    // Still the two errors from above: text of exactly the limit is stored without complaint.
    EXPECT_EQ(Errors(cap), 2);
}

TEST_P(StoreTest, DeleteAndListSortedByKey) {
    // Written out of order, so the sorted result cannot come from the order of insertion.
    store->SetInt("b", 2);
    store->SetFloat("a", 0.5f);
    store->SetString("c", "three");
    store->SetInt("B", 0);
    store->DeleteKey("B");
    // Deleting a key that does not exist is allowed and does nothing.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("B"));

    auto list = store->List();
    // Checked with ASSERT because the lines below index three entries.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, "a");
    EXPECT_EQ(list[0].kind, PrefKind::Float);
    EXPECT_EQ(list[0].value, "0.5");
    EXPECT_EQ(list[1].key, "b");
    EXPECT_EQ(list[1].kind, PrefKind::Int);
    EXPECT_EQ(list[1].value, "2");
    EXPECT_EQ(list[2].key, "c");
    EXPECT_EQ(list[2].kind, PrefKind::String);
    EXPECT_EQ(list[2].value, "three");

    store->DeleteAll();
    EXPECT_TRUE(store->List().empty());
    // The store must remain usable after being emptied.
    store->SetInt("after", 1);
    EXPECT_EQ(store->GetInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& info) {
                             // gtest makes this text part of the test name, which allows no spaces
                             // or punctuation.
                             return info.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

// ---------------------------------------------------------------- the file store

using SqliteStoreTest = TempDirTest;

TEST_F(SqliteStoreTest, ValuesSurviveARestart) {
    std::vector<PrefEntry> before;
    {
        auto s = MakeSqliteStore(db.string());
        for (size_t i = 0; i < kInts.size(); ++i) s->SetInt("i" + std::to_string(i), kInts[i]);
        for (size_t i = 0; i < kFloats.size(); ++i) s->SetFloat("f" + std::to_string(i), kFloats[i]);
        for (size_t i = 0; i < kStrings.size(); ++i) s->SetString("s" + std::to_string(i), kStrings[i]);
        // The second write also changes the kind, so a restart must bring back the kind and not
        // only the value.
        s->SetInt("Overwritten", 1);
        s->SetString("Overwritten", "kind changed");
        s->SetInt("Deleted", 5);
        s->DeleteKey("Deleted");
        // The expected list is taken from the live store, after the deletion and before it closes.
        before = s->List();
    }
    // Capturing starts only now, so the lines counted are those of the reopening. A healthy file
    // must open without even a warning.
    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    EXPECT_TRUE(cap.lines().empty());
    auto after = s->List();
    // The loop indexes both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].kind, before[i].kind) << after[i].key;
        EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
    }
    for (size_t i = 0; i < kInts.size(); ++i) EXPECT_EQ(s->GetInt("i" + std::to_string(i)), kInts[i]);
    for (size_t i = 0; i < kFloats.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameFloat(s->GetFloat("f" + std::to_string(i)), kFloats[i]);
    }
    for (size_t i = 0; i < kStrings.size(); ++i)
        EXPECT_EQ(s->GetString("s" + std::to_string(i)), kStrings[i]);
    EXPECT_EQ(s->GetString("Overwritten"), "kind changed");
    EXPECT_FALSE(s->HasKey("Deleted"));
}

TEST_F(SqliteStoreTest, DeleteAllSurvivesARestart) {
    {
        auto s = MakeSqliteStore(db.string());
        s->SetInt("a", 1);
        s->SetInt("b", 2);
        s->DeleteAll();
        // A key written after DeleteAll must survive it. A wipe that reached the file late would
        // take this one as well.
        s->SetInt("c", 3);
    }
    auto s = MakeSqliteStore(db.string());
    ASSERT_EQ(s->List().size(), 1u);
    EXPECT_EQ(s->GetInt("c"), 3);
}

TEST_F(SqliteStoreTest, MissingFoldersAreCreated) {
    // Two levels are missing, so creating only the last folder would not be enough.
    const fs::path deep = dir / "a" / "b" / "prefs.db";
    LogCapture cap;
    auto s = MakeSqliteStore(deep.string());
    s->SetInt("x", 1);
    EXPECT_TRUE(fs::exists(deep));
    EXPECT_EQ(Errors(cap), 0);
    EXPECT_TRUE(s->Synced());
}

// The change must be in the file the moment the setter returns: a killed process runs no cleanup.
TEST_F(SqliteStoreTest, WriteSurvivesSigkillRightAfterIt) {
    {
        auto s = MakeSqliteStore(db.string());
        s->SetInt("TotalCash", 1);  // an older value the child replaces
    }
    // Through this pipe the child says that its setters have returned, so the kill cannot come too
    // early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        // The child opens its own store after the fork, since an SQLite connection must not be
        // carried across one. The parent closed its store above.
        auto s = MakeSqliteStore(db.string());
        s->SetFloat("Music", 0.25f);
        s->SetString("LastLogInDate", "2026-12-26");
        s->SetInt("TotalCash", 1234);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();  // never closes the store
    }
    // Without this a child that died early would leave the read below waiting for ever, because
    // the parent itself still held a write end.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Shows that the child was ended by the signal and did not leave through _exit with its store
    // closed.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(fs::exists(fs::path(db.string() + "-wal")));  // the writes were never checkpointed

    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    EXPECT_EQ(Errors(cap), 0);
    // 1234 and not the 1 written before the fork: the replaced value has to win when the log is
    // read back.
    EXPECT_EQ(s->GetInt("TotalCash"), 1234);
    EXPECT_EQ(s->GetString("LastLogInDate"), "2026-12-26");
    ExpectSameFloat(s->GetFloat("Music"), 0.25f);
}

// One kind of file that the store must not adopt. The name goes into the test name, so it may hold
// only letters, digits and underscores.
struct BadFileCase {
    const char* name;
    // Called with the path of a prefs.db that does not exist yet; it leaves the bad file there,
    // closed.
    std::function<void(const fs::path&)> make;
};

// A valid store with enough keys for several pages, whose table root page is then overwritten.
void MakeDamagedStore(const fs::path& p) {
    {
        auto s = MakeSqliteStore(p.string());
        // 500 values of 40 bytes are 20,000 bytes before any keys, more than four pages of 4096
        // bytes.
        for (int i = 0; i < 500; ++i) s->SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    // Both in and out are needed: opening with out alone would cut the file to nothing.
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    // With pages of 4096 bytes this is the start of the second one. The header and the table
    // definition on the first page stay valid, so the damage shows only when the rows are read.
    f.seekp(4096);
    const std::string junk(4096, '\xff');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

const BadFileCase kBadFiles[] = {
    {"GarbageBytes",
     [](const fs::path& p) {
         std::string bytes(8192, '\0');
         // A fixed seed gives the same bytes on every run, so a failure can be repeated.
         uint32_t x = 12345;
         // Takes the top byte of each step, because the low bits of a generator of this form
         // repeat after short cycles.
         for (auto& c : bytes) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
         WriteFile(p, bytes);
     }},
    {"PlainText", [](const fs::path& p) { WriteFile(p, "TotalCash=100\n"); }},
    {"TruncatedHeader", [](const fs::path& p) { WriteFile(p, std::string("SQLite format 3\0", 16)); }},
    {"OtherSchema",
     [](const fs::path& p) {
         // A valid SQLite database, so being readable is not enough: the tables must be the
         // store's own.
         RawSql(p, "CREATE TABLE users(id INTEGER, name TEXT); INSERT INTO users VALUES(1,'a');");
     }},
    {"PrefsTableOfOtherColumns",
     [](const fs::path& p) { RawSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"); }},
    {"DamagedPages", MakeDamagedStore},
    // Our table with SQL of someone else's beside or inside it: it would run on, or change, every save.
    {"TriggerThatDeletesKeys",
     [](const fs::path& p) {
         // The temporary store is closed at the end of this statement, so the raw connection below
         // finds the file free.
         MakeSqliteStore(p.string())->SetInt("TotalCash", 5);
         // Left in place, it would empty the table whenever a save updated a row.
         RawSql(p, "CREATE TRIGGER wipe AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END;");
     }},
    {"ViewBesideTheTable",
     [](const fs::path& p) {
         MakeSqliteStore(p.string())->SetInt("TotalCash", 5);
         RawSql(p, "CREATE VIEW cash AS SELECT value FROM prefs;");
     }},
    {"ExtraIndex",
     [](const fs::path& p) {
         MakeSqliteStore(p.string())->SetInt("TotalCash", 5);
         RawSql(p, "CREATE INDEX by_value ON prefs(value);");
     }},
    {"KeyWithACollation",
     [](const fs::path& p) {
         // Differs from the other tables here by its collation, under which "Sound" and "sound"
         // would be the same key.
         RawSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, kind INTEGER NOT NULL, "
                   "value) WITHOUT ROWID;");
     }},
    {"ValueWithAConstraint",
     [](const fs::path& p) {
         // This constraint would let 99 be saved and refuse 100, so saves would fail depending on
         // their value.
         RawSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                   "value CHECK(value < 100)) WITHOUT ROWID;");
     }},
    {"ExtraTable",
     [](const fs::path& p) {
         MakeSqliteStore(p.string())->SetInt("TotalCash", 5);
         RawSql(p, "CREATE TABLE extra(x);");
     }},
};

struct BadFileTest : TempDirTest, ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsMovedAsideWithOneErrorAndAFreshStoreWorks) {
    GetParam().make(db);
    // Taken after the file is made and before the store opens it, as the measure for the moved
    // copy.
    const std::string original = ReadFile(db);
    {
        LogCapture cap;
        auto s = MakeSqliteStore(db.string());
        ASSERT_EQ(Errors(cap), 1);
        // The error is the only line: moving a file aside must not bring warnings or notes along.
        ASSERT_EQ(cap.lines().size(), 1u);
        auto broken = BrokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        // Compared through EXPECT_TRUE, so that a mismatch does not print kilobytes of binary
        // data.
        EXPECT_TRUE(ReadFile(broken[0]) == original);  // the old bytes are kept for repair
        const std::string& line = cap.lines()[0].text;
        // The line has to name both the old place and the new one, so that a player can find the
        // file again.
        EXPECT_NE(line.find(db.string()), std::string::npos) << line;
        EXPECT_NE(line.find(broken[0].string()), std::string::npos) << line;

        EXPECT_TRUE(s->List().empty());
        s->SetInt("TotalCash", 42);
        EXPECT_TRUE(s->Synced());
    }
    // The second start must be silent, which shows that the fresh file is accepted and not moved
    // aside in its turn.
    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(s->GetInt("TotalCash"), 42);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A foreign file whose content still sits in its write-ahead log goes aside whole, and nothing of it
// reaches the fresh store.
TEST_F(SqliteStoreTest, WriteAheadLogGoesAsideWithTheBrokenFile) {
    const fs::path src = dir / "src.db";
    sqlite3* raw = nullptr;
    // This connection stays open until the copies are made: closing the last one would write the
    // log into the database and remove it.
    ASSERT_EQ(sqlite3_open(src.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=WAL; CREATE TABLE users(id INTEGER, name TEXT);"
                           "INSERT INTO users VALUES(1, 'kept');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(src, db);  // as a killed process leaves them: the table only in the log
    fs::copy_file(src.string() + "-wal", db.string() + "-wal");
    sqlite3_close(raw);
    // Guards the test itself: with an empty log nothing would depend on moving it.
    ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u);

    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    EXPECT_EQ(Errors(cap), 1);
    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(s->List().empty());
    s->SetInt("a", 1);
    s.reset();
    EXPECT_EQ(MakeSqliteStore(db.string())->GetInt("a"), 1);
    // The capture is still the one from before the first opening, so the reopened store has added
    // no error.
    EXPECT_EQ(Errors(cap), 1);

    // The moved pair still opens with its row.
    ASSERT_EQ(sqlite3_open(broken[0].c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name FROM users", -1, &st, nullptr), SQLITE_OK);
    // SQLite finds a log by the database name with "-wal" added. The row appears only if the log
    // was moved under the name that matches the moved file.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept");
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(SqliteStoreTest, TwoBrokenFilesInOneSecondKeepBoth) {
    WriteFile(db, "first");
    // The returned store is dropped at once, which closes the fresh file so that it can be
    // overwritten with the next junk.
    MakeSqliteStore(db.string());
    WriteFile(db, "second");
    MakeSqliteStore(db.string());
    // The two moves come so close together that a name built from the time in seconds alone would
    // be the same, and the second rename would replace the first file.
    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 2u);
    std::vector<std::string> contents = {ReadFile(broken[0]), ReadFile(broken[1])};
    // Sorted because a folder is listed in no fixed order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// A healthy file the game cannot use now is not damage: moving it aside would make the player's progress
// look reset. It stays as it is, its values are read where they can be, and changes live in memory.
struct KeptFileCase {
    const char* name;
    // Called after a healthy store holding TotalCash = 7 has been written and closed; it adds the
    // obstacle.
    std::function<void(const fs::path& dir, const fs::path& db)> make;
    // False for a log that is a folder: that stops root as well as anyone else.
    bool otherUser;   // the fault needs a user the permissions stop
    // When false, the test does not ask for the saved value and checks only that changes work in
    // memory.
    bool valuesRead;  // the old values can still be read
};

const KeptFileCase kKeptFiles[] = {
    {"ReadOnlyFile",
     [](const fs::path& dir, const fs::path& db) {
         // mkdtemp makes the folder for its owner alone. It is opened here so that the other user
         // can reach the file and meets only the file's own permissions.
         fs::permissions(dir, fs::perms::all);
         fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     true, true},
    {"ReadOnlyFolder",
     [](const fs::path& dir, const fs::path& db) {
         if (geteuid() == 0) {
             EXPECT_EQ(chown(db.c_str(), 65534, 65534), 0);  // the file is the user's own
         }
         // Reading and entering stay allowed but writing does not, so the database can be opened
         // while no log or index file can be created beside it.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
     },
     true, true},
    {"UnreadableFile",
     [](const fs::path& dir, const fs::path& db) {
         fs::permissions(dir, fs::perms::all);
         // The folder is open but the file has no permissions at all, so the old value cannot be
         // read either.
         fs::permissions(db, fs::perms::none);
     },
     true, false},
    {"WriteAheadLogIsAFolder", [](const fs::path&, const fs::path& db) { fs::create_directory(db.string() + "-wal"); },
     false, false},
};

struct KeptFileTest : TempDirTest, ::testing::WithParamInterface<KeptFileCase> {};

TEST_P(KeptFileTest, IsLeftAsItIsWithOneError) {
    // Puts 7 in the file and closes it, so everything that follows starts from a healthy save.
    MakeSqliteStore(db.string())->SetInt("TotalCash", 7);
    GetParam().make(dir, db);
    const std::string original = ReadFile(db);
    const auto& c = GetParam();
    const fs::path folder = dir;
    const std::string problem = InChild(c.otherUser, [&]() -> std::string {
        // The capture has to live in the child, because that is the process in which the store
        // logs.
        LogCapture cap;
        auto s = MakeSqliteStore(db.string());
        if (Errors(cap) != 1 || cap.lines().size() != 1) return "want one error line, got " + std::to_string(cap.lines().size());
        const std::string& line = cap.lines()[0].text;
        // The words "left as it is" are part of what is tested: a log message worded differently
        // fails here.
        if (line.find(db.string()) == std::string::npos || line.find("left as it is") == std::string::npos)
            return "unclear line: " + line;
        for (auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find("broken") != std::string::npos) return "moved aside: " + line;
        if (c.valuesRead && s->GetInt("TotalCash") != 7) return "the saved value is not read";
        s->SetInt("TotalCash", 8);
        // Both halves count: the new value must be readable at once, and Synced must admit that it
        // will not last.
        if (s->GetInt("TotalCash") != 8 || s->Synced()) return "a change must live in memory, unsaved";
        return "";
    });
    EXPECT_EQ(problem, "");
    // The permissions come back before the bytes are read for the comparison.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(ReadFile(db) == original);
    EXPECT_TRUE(BrokenFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, KeptFileTest, ::testing::ValuesIn(kKeptFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Out of file descriptors (a ulimit -n that is too small) is no reason to give up a healthy save.
TEST_F(SqliteStoreTest, NoFileDescriptorsLeftLeavesTheFileInPlace) {
    MakeSqliteStore(db.string())->SetInt("TotalCash", 7);
    const std::string original = ReadFile(db);
    {
        // The sanitizer checks an object's type through a pipe the first time it meets it; with no file
        // descriptors left that check would fail, so the memory store is met once beforehand.
        std::unique_ptr<PrefStore> warm = MakeMemoryStore();
        warm->SetInt("x", 1);
        (void)warm->GetInt("x");
        (void)warm->Synced();
    }
    // The old limit is kept, because the limit holds for the whole process and later tests need it
    // back.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. A limit of
    // 1024 becomes 512 and one of 256 stays, which keeps the loop below short.
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Opens until it fails, so that no descriptor is left for the store.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    LogCapture cap;
    std::unique_ptr<PrefStore> s = MakeSqliteStore(db.string());
    // Released before any check, since reading the file and walking the folder need descriptors
    // themselves.
    for (int fd : held) close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(Errors(cap), 1);
    EXPECT_TRUE(BrokenFiles().empty());
    EXPECT_TRUE(ReadFile(db) == original);
    // The store that could not open the file goes first; a new one must then find the old value in
    // it.
    s.reset();
    EXPECT_EQ(MakeSqliteStore(db.string())->GetInt("TotalCash"), 7);
}

// Nowhere to write: the game goes on from memory, and says the changes are not saved.
TEST_F(SqliteStoreTest, NoUsableFileFallsBackToMemoryWithOneError) {
    // A plain file in the middle of the path stops root too, so this needs no change of user.
    WriteFile(dir / "file", "a plain file where a folder should be");
    const fs::path p = dir / "file" / "prefs.db";
    LogCapture cap;
    auto s = MakeSqliteStore(p.string());
    ASSERT_EQ(Errors(cap), 1);
    EXPECT_NE(cap.lines()[0].text.find(p.string()), std::string::npos);
    // Nothing has been changed yet, so nothing is unsaved. The first write below turns this to
    // false.
    EXPECT_TRUE(s->Synced());
    s->SetInt("a", 1);
    EXPECT_EQ(s->GetInt("a"), 1);
    EXPECT_FALSE(s->Synced());

    std::ostringstream out, err;
    // The command reports failure although the value is set in memory, because that memory ends
    // with the command.
    EXPECT_EQ(RunPrefsCommand(*s, {"set", "a", "int", "2"}, out, err), 1);
    EXPECT_NE(err.str().find("not be saved"), std::string::npos);
}

// A healthy file held by another program is not moved aside: that program would go on writing to
// the moved file. This run keeps its values in memory and the file is untouched.
TEST_F(SqliteStoreTest, FileHeldByAnotherProgramIsLeftInPlace) {
    MakeSqliteStore(db.string())->SetInt("TotalCash", 7);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // In this locking mode SQLite keeps the file lock after a transaction ends. The empty
    // transaction takes it, and it is held until the connection closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    EXPECT_EQ(Errors(cap), 1);
    EXPECT_TRUE(BrokenFiles().empty());
    s->SetInt("TotalCash", 8);
    EXPECT_FALSE(s->Synced());
    s.reset();
    // Closed before the last check, which would otherwise meet the same lock and fall back to
    // memory.
    sqlite3_close(other);
    // Still 7: the 8 stayed in memory and was never written later.
    EXPECT_EQ(MakeSqliteStore(db.string())->GetInt("TotalCash"), 7);
}

// Rows are outside input: anything the store would not have written reads as missing.
TEST_F(SqliteStoreTest, RowsOfUnknownKindOrBadValueReadAsMissing) {
    MakeSqliteStore(db.string())->SetInt("good", 5);
    // The kinds are 0 for int, 1 for float and 2 for string. 4294967296 is 2^32 and would become 0
    // if cut to 32 bits. 0.1 is stored as a double that no float equals, so it cannot have come
    // from a float. The whole number 3 is exact as a float and is accepted.
    RawSql(db,
           "INSERT INTO prefs VALUES('bad kind', 7, 1);"
           "INSERT INTO prefs VALUES('int too big', 0, 4294967296);"
           "INSERT INTO prefs VALUES('int as real', 0, 1.5);"
           "INSERT INTO prefs VALUES('float as text', 1, 'abc');"
           "INSERT INTO prefs VALUES('inexact float', 1, 0.1);"
           "INSERT INTO prefs VALUES('string as int', 2, 5);"
           "INSERT INTO prefs VALUES('float as int', 1, 3);");
    LogCapture cap;
    auto s = MakeSqliteStore(db.string());
    // Six bad rows give one warning together, not one each.
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(s->GetInt("good"), 5);
    ExpectSameFloat(s->GetFloat("float as int"), 3.0f);
    for (const char* k :
         {"bad kind", "int too big", "int as real", "float as text", "inexact float", "string as int"})
        EXPECT_FALSE(s->HasKey(k)) << k;
    // Only "good" and "float as int" are left.
    EXPECT_EQ(s->List().size(), 2u);
    s->SetInt("bad kind", 1);  // a write replaces the bad row
    s.reset();
    EXPECT_EQ(MakeSqliteStore(db.string())->GetInt("bad kind"), 1);
}

// Another program holds the write lock: the changes wait in memory and reach the file at the next write.
TEST_F(SqliteStoreTest, FailedWritesAreKeptAndRetried) {
    auto s = MakeSqliteStore(db.string());
    s->SetInt("kept", 1);
    s->SetInt("deleted", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // Takes the write lock without changing anything: others can still read but cannot write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture cap;
    s->SetInt("a", 1);
    EXPECT_EQ(s->GetInt("a"), 1);
    EXPECT_FALSE(s->Synced());
    // A deletion has to wait like a value does, or the key would be back after a restart.
    s->DeleteKey("deleted");
    EXPECT_EQ(Errors(cap), 1);  // one line for the whole run of failures

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Writing "b" also carries the waiting "a" and the deletion of "deleted" into the file.
    s->SetInt("b", 2);
    EXPECT_TRUE(s->Synced());
    // The retry succeeds, so no second error is added.
    EXPECT_EQ(Errors(cap), 1);
    s.reset();

    auto again = MakeSqliteStore(db.string());
    EXPECT_EQ(again->GetInt("a"), 1);
    EXPECT_EQ(again->GetInt("b"), 2);
    EXPECT_EQ(again->GetInt("kept"), 1);
    EXPECT_FALSE(again->HasKey("deleted"));
}

// ---------------------------------------------------------------- values that change together

TEST_F(SqliteStoreTest, BatchReachesTheFileWholeWhenItEnds) {
    auto s = MakeSqliteStore(db.string());
    {
        // The scope is what counts: the batch ends when this object is destroyed, not through a
        // call.
        PrefBatch batch(*s);
        s->SetString("LastLogInDate", "2026-12-26");
        s->SetInt("TotalLogIn", 4);
        {
            PrefBatch inner(*s);  // batches nest; the outermost one writes
            s->SetInt("TotalCash", 10);
        }
        EXPECT_EQ(s->GetInt("TotalLogIn"), 4) << "reads see a change at once";
        EXPECT_EQ(RawRows(db), 0) << "nothing reaches the file before the batch ends";
    }
    // The three rows are LastLogInDate, TotalLogIn and the TotalCash set in the inner batch.
    EXPECT_EQ(RawRows(db), 3);
    EXPECT_TRUE(s->Synced());
}

// A kill between two related values loses both or neither, never one.
TEST_F(SqliteStoreTest, KillInsideABatchLeavesTheEarlierValues) {
    {
        auto s = MakeSqliteStore(db.string());
        s->SetString("LastLogInDate", "2026-12-25");
        s->SetInt("TotalLogIn", 3);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        auto s = MakeSqliteStore(db.string());
        // Never destroyed, because the child is killed while it waits below. Its values therefore
        // have no moment at which they could be written.
        PrefBatch batch(*s);
        s->SetString("LastLogInDate", "2026-12-26");
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();  // killed before TotalLogIn is counted
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    waitpid(pid, nullptr, 0);
    auto s = MakeSqliteStore(db.string());
    // The child's new date was in its memory only, so the date and the count from before still
    // belong together.
    EXPECT_EQ(s->GetString("LastLogInDate"), "2026-12-25");
    EXPECT_EQ(s->GetInt("TotalLogIn"), 3);
}

TEST_F(SqliteStoreTest, BatchThatCannotBeSavedIsRetriedWhole) {
    auto s = MakeSqliteStore(db.string());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture cap;
    {
        PrefBatch batch(*s);
        s->SetInt("OrdersCompleted", 1);
        s->SetInt("TotalXP", 10);
    }
    // One error for the batch as a whole, not one for each value in it.
    EXPECT_EQ(Errors(cap), 1);
    EXPECT_FALSE(s->Synced());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The lock is gone by now, yet the file is still empty: waiting changes are not written on
    // their own but with the next write.
    EXPECT_EQ(RawRows(db), 0);
    s->SetInt("TotalCash", 5);
    EXPECT_TRUE(s->Synced());
    // The two values of the failed batch and the new TotalCash arrive together.
    EXPECT_EQ(RawRows(db), 3);
}

// ---------------------------------------------------------------- looking without touching

struct InspectCase {
    const char* name;
    std::function<void(const fs::path& db)> make;
    // The exit code expected of list; that of get is not compared.
    int rc;
    std::string out;     // list's output
    std::string errHas;  // "" = no error
};

TEST_F(SqliteStoreTest, ListAndGetCreateMoveOrChangeNothing) {
    const InspectCase cases[] = {
        {"NoStoreYet", [](const fs::path&) {}, 0, "", ""},
        {"ClosedStore", [](const fs::path& p) { MakeSqliteStore(p.string())->SetInt("TotalCash", 5); }, 0,
         "TotalCash\tint\t5\n", ""},
        {"KilledGame",  // the last value only in the write-ahead log, as a killed game leaves it
         [](const fs::path& p) {
             // The store is built in a side folder and copied while it is open, because closing it
             // would move the last value from the log into the database.
             const fs::path src = p.parent_path() / "src";
             fs::create_directory(src);
             auto s = MakeSqliteStore((src / "prefs.db").string());
             s->SetInt("TotalCash", 6);
             for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"})
                 fs::copy_file(src / f, p.parent_path() / f);
             // Closed before its folder is removed, so that the snapshot taken later holds only
             // the three copies.
             s.reset();
             fs::remove_all(src);
         },
         0, "TotalCash\tint\t6\n", ""},
        {"Damaged", [](const fs::path& p) { WriteFile(p, "TotalCash=100\n"); }, 1, "", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        const fs::path p = data / "prefs.db";
        // The one case without a folder, to show that looking does not create it.
        if (std::string(c.name) != "NoStoreYet") fs::create_directory(data);
        c.make(p);
        // Taken once, before both commands, so a change made by either of them shows in the
        // comparison after the loop.
        const auto before = Snapshot(data);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list"}, std::vector<std::string>{"get", "TotalCash"}}) {
            std::ostringstream out, err;
            const int rc = RunPrefsCommandIn(data.string(), args, out, err);
            if (args[0] == "list") {
                EXPECT_EQ(rc, c.rc) << err.str();
                EXPECT_EQ(out.str(), c.out);
            }
            // An empty errHas rules out only the word "damaged", which leaves get free to say that
            // there is no such key.
            if (c.errHas.empty())
                EXPECT_EQ(err.str().find("damaged"), std::string::npos);
            else
                EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
        }
        EXPECT_EQ(fs::exists(data), std::string(c.name) != "NoStoreYet");
        // File names are compared as well as bytes, so a log or index file left behind would fail
        // too.
        EXPECT_TRUE(Snapshot(data) == before);
    }
}

// ---------------------------------------------------------------- one game per data folder

TEST_F(SqliteStoreTest, OneHolderOfADataDirectoryAtATime) {
    std::string why;
    // Held in an optional so that the test can release the lock at a chosen moment with reset.
    std::optional<DataDirLock> game(std::in_place);
    ASSERT_EQ(game->Acquire(dir.string(), why), DataDirLock::Result::Taken);
    DataDirLock second;
    // Both locks belong to this process. A lock that is counted per process, as POSIX record locks
    // are, would be granted twice here.
    EXPECT_EQ(second.Acquire(dir.string(), why), DataDirLock::Result::Busy);
    EXPECT_NE(why.find(dir.string()), std::string::npos) << why;
    // The message names the holder, which is this very process.
    EXPECT_NE(why.find("process " + std::to_string(getpid())), std::string::npos) << why;
    game.reset();
    // An object that was told Busy can simply try again.
    EXPECT_EQ(second.Acquire(dir.string(), why), DataDirLock::Result::Taken);

    // A killed game leaves no lock behind.
    DataDirLock mine;
    // A missing folder is a result of its own and not Busy, and Acquire does not create the
    // folder: the next line still has to.
    ASSERT_EQ(mine.Acquire((dir / "other").string(), why), DataDirLock::Result::NoLock) << "no such folder";
    fs::create_directory(dir / "other");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        DataDirLock held;
        std::string w;
        // The comparison is sent as 1 or 0, so the parent learns whether the child really holds
        // the lock.
        const char byte = held.Acquire((dir / "other").string(), w) == DataDirLock::Result::Taken;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();
    }
    char byte = 0;
    // Waits until the child has tried, otherwise the parent could take the lock first.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(mine.Acquire((dir / "other").string(), why), DataDirLock::Result::Busy);
    kill(pid, SIGKILL);
    // The system frees the lock as the killed process ends, so the last Acquire may run only after
    // the process has been waited for.
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(mine.Acquire((dir / "other").string(), why), DataDirLock::Result::Taken);
}

// A running game writes its own copy back, so a change made beside it would be lost: refused, said so.
TEST_F(SqliteStoreTest, PrefsSetAndDeleteRefuseWhileTheGameRuns) {
    MakeSqliteStore(db.string())->SetInt("TotalCash", 5);
    // Each call opens and closes the data folder by itself, like a separate run of the command.
    // The text pointers may be null when only the exit code matters.
    auto run = [&](std::vector<std::string> args, std::string* outText = nullptr, std::string* errText = nullptr) {
        std::ostringstream out, err;
        const int rc = RunPrefsCommandIn(dir.string(), args, out, err);
        if (outText) *outText = out.str();
        if (errText) *errText = err.str();
        return rc;
    };
    std::string out, err;
    {
        DataDirLock game;
        std::string why;
        ASSERT_EQ(game.Acquire(dir.string(), why), DataDirLock::Result::Taken);
        EXPECT_EQ(run({"set", "TotalCash", "int", "9"}, nullptr, &err), kExitDataDirBusy);
        EXPECT_NE(err.find("running"), std::string::npos) << err;
        // Deleting is a change as well, so it gets the same exit code as set.
        EXPECT_EQ(run({"delete", "TotalCash"}), kExitDataDirBusy);
        EXPECT_EQ(run({"get", "TotalCash"}, &out), 0) << "looking is fine";
        EXPECT_EQ(out, "5\n");
    }
    // The lock went with the scope above, so the same command that was refused now succeeds.
    EXPECT_EQ(run({"set", "TotalCash", "int", "9"}), 0);
    EXPECT_EQ(run({"get", "TotalCash"}, &out), 0);
    EXPECT_EQ(out, "9\n");
}

// ---------------------------------------------------------------- files the store and its log make

TEST_F(SqliteStoreTest, FoldersArePrivateAndFilesNotWritableByOthersWhateverTheUmask) {
    const fs::path data = dir / "share" / "courier";
    // With an empty mask the files show exactly the permissions that were asked for. Under a usual
    // mask of 022 a request for 0666 would appear as 0644 and pass.
    const mode_t old = umask(0);
    {
        auto s = MakeSqliteStore((data / "prefs.db").string());
        s->SetInt("TotalCash", 1);
        DataDirLock lock;
        std::string why;
        EXPECT_EQ(lock.Acquire(data.string(), why), DataDirLock::Result::Taken);
        ASSERT_TRUE(Log::OpenFile((dir / "game.log").string()));
        Log::Info("a line");
        Log::OpenFile("");
        auto mode = [](const fs::path& p) {
            struct stat st{};
            // The mask drops the file type bits. A missing file gives -1, which no comparison
            // below accepts.
            return stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
        };
        // The mask holds for the whole process, so it is put back as soon as the last file has
        // been made.
        umask(old);
        EXPECT_EQ(mode(dir / "share"), 0700);
        EXPECT_EQ(mode(data), 0700);
        // Checked while the store is still open, because the log and index files normally
        // disappear when it closes.
        for (const fs::path& f : {data / "prefs.db", data / "prefs.db-wal", data / "prefs.db-shm",
                                  data / kDataDirLockName, dir / "game.log"}) {
            const int m = mode(f);
            // Any bit outside 0644 fails: 0600 leaves 0 and passes, while 0664 leaves 020, write
            // access for the group.
            EXPECT_TRUE(m >= 0 && (m & ~0644) == 0) << f << " " << std::oct << m;
        }
    }
}

// --log DATA_DIR/prefs.db would have truncated the save before it opened.
TEST_F(SqliteStoreTest, TheLogNeverWritesIntoAStoreFile) {
    MakeSqliteStore(db.string())->SetInt("TotalCash", 5);
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(db, elsewhere / "link.log");
    // A hard link leads nowhere that could be followed. Only the identity of the file itself shows
    // that this is the store under another name.
    fs::create_hard_link(db, elsewhere / "hard.log");
    // A database with a foreign name in a foreign folder: neither its name nor its place gives it
    // away, only its content.
    RawSql(elsewhere / "other.db", "CREATE TABLE t(x);");
    // The flag is the answer expected from IsStoreFile. No broken file exists here, so inside the
    // data folder the name alone must be enough. The same name prefs.db in another folder, where
    // there is no such file, is not a store file.
    const std::pair<fs::path, bool> cases[] = {
        {db, true},
        {dir / "prefs.db-wal", true},
        {dir / "prefs.db.broken-1767000000", true},
        {dir / kDataDirLockName, true},
        {dir / "." / "prefs.db", true},
        {elsewhere / "link.log", true},
        {elsewhere / "hard.log", true},
        {elsewhere / "other.db", true},
        {dir / "game.log", false},
        {elsewhere / "prefs.db", false},
    };
    for (const auto& [path, store] : cases) EXPECT_EQ(IsStoreFile(path.string(), dir.string()), store) << path;

    // A log file that exists is appended to, never truncated.
    const fs::path log = dir / "game.log";
    WriteFile(log, "kept\n");
    ASSERT_TRUE(Log::OpenFile(log.string()));
    Log::Info("more");
    Log::OpenFile("");
    const std::string text = ReadFile(log);
    EXPECT_TRUE(text.starts_with("kept\n")) << text;
    EXPECT_NE(text.find("info more"), std::string::npos) << text;
}

// ---------------------------------------------------------------- facade and data folder

TEST(PrefsFacade, MemoryUntilInstalledAndDefaultsForMissingOrOtherKind) {
    Engine eng = Engine::ForTest();
    // Installing null leaves a store that works, not none: the calls below need one.
    Prefs::Install(nullptr);
    Prefs::SetInt("TotalCash", 10);
    Prefs::SetString("Name", "Ann");
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 10);
    // The key exists but holds text, so the default passed in comes back, as it does for a missing
    // key.
    EXPECT_EQ(Prefs::GetInt("Name", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("TotalCash", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("missing", "def"), "def");
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_TRUE(Prefs::HasKey("Name"));
    Prefs::DeleteKey("Name");
    EXPECT_FALSE(Prefs::HasKey("Name"));

    auto mine = MakeMemoryStore();
    // Remembers the address, because mine is empty after the move. The facade must use this very
    // object and not a copy.
    PrefStore* raw = mine.get();
    Prefs::Install(std::move(mine));
    EXPECT_EQ(&Prefs::Store(), raw);
    // Installing replaces the store as a whole; the earlier values are not carried over.
    EXPECT_FALSE(Prefs::HasKey("TotalCash"));
    Prefs::Install(nullptr);
    EXPECT_NE(&Prefs::Store(), nullptr);
}

TEST(PrefsFacade, EachEngineReadsItsOwnStore) {
    Engine outer = Engine::ForTest();
    Prefs::SetInt("TotalCash", 10);
    {
        EngineOptions o;
        o.prefs = MakeMemoryStore();
        // Filled before the engine receives it, so the 3 read below can only come from this store.
        o.prefs->SetInt("TotalCash", 3);
        Engine inner = Engine::ForTest(std::move(o));
        EXPECT_EQ(Prefs::GetInt("TotalCash"), 3) << "the newest engine's store";
        // Goes to the inner engine's store and ends with it, so it must not reach the 10 of the
        // outer engine.
        Prefs::SetInt("TotalCash", 4);
    }
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 10) << "back to the outer engine's, untouched";
}

struct DataDirCase {
    // Null and the empty string are separate cases, since a variable that is set but empty is
    // something else to getenv.
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* want;
};

TEST(DefaultDataDir, FollowsXdgThenHome) {
    // A trailing slash must not be doubled. A relative or empty XDG_DATA_HOME is passed over in
    // favour of the home folder, just as if it were unset.
    const DataDirCase cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/someapp"},
        {"/data/xdg/", "/home/ann", "/data/xdg/someapp"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/someapp"},
        {"", "/home/ann", "/home/ann/.local/share/someapp"},
        {nullptr, "/home/ann", "/home/ann/.local/share/someapp"},
    };
    // Copies the text, because setenv may invalidate the pointer that getenv returned. An unset
    // variable stays distinct from an empty one, so restore can bring back either.
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        v ? setenv(n, v->c_str(), 1) : unsetenv(n);
    };
    // Both are saved before the loop changes them, since the environment is shared with every
    // other test in the process.
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const auto& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(DefaultDataDir("someapp"), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// ---------------------------------------------------------------- prefs command

struct CliCase {
    std::vector<std::string> args;
    int rc;
    std::string out;     // exact
    std::string errHas;  // a part of standard error ("" = empty)
    // May be empty, in which case only the exit code and the two outputs are compared.
    std::function<void(PrefStore&)> check;
};

TEST(PrefsCommand, Table) {
    // Exit code 0 means done, 1 a key that does not exist, and 2 a wrong command line or value.
    // list escapes tabs, line ends and backslashes so that each entry stays on one line, while get
    // prints the text as it is. 2147483648 is one past the largest int, so it is refused and the
    // old 250 stays; 1e39 lies beyond the largest float, about 3.4e38.
    const CliCase cases[] = {
        {{}, 2, "", "usage:"},
        {{"list"}, 0, "Music\tfloat\t0.5\nName\tstring\tAnn\\tLee\\n\\\\\nTotalCash\tint\t250\n", ""},
        {{"list", "extra"}, 2, "", "usage:"},
        {{"get", "TotalCash"}, 0, "250\n", ""},
        {{"get", "Music"}, 0, "0.5\n", ""},
        {{"get", "Name"}, 0, "Ann\tLee\n\\\n", ""},
        {{"get", "totalcash"}, 1, "", "no key"},
        {{"get"}, 2, "", "usage:"},
        {{"set", "TotalCash", "int", "2147483647"},
         0,
         "",
         "",
         [](PrefStore& s) { EXPECT_EQ(s.GetInt("TotalCash"), 2147483647); }},
        {{"set", "TotalCash", "int", "-2147483648"},
         0,
         "",
         "",
         [](PrefStore& s) { EXPECT_EQ(s.GetInt("TotalCash"), INT32_MIN); }},
        {{"set", "TotalCash", "int", "2147483648"},
         2,
         "",
         "32-bit",
         [](PrefStore& s) { EXPECT_EQ(s.GetInt("TotalCash"), 250); }},
        {{"set", "TotalCash", "int", "1.0"}, 2, "", "whole"},
        {{"set", "TotalCash", "int", "12abc"}, 2, "", "whole"},
        {{"set", "TotalCash", "int", " 1"}, 2, "", "whole"},
        {{"set", "TotalCash", "int", ""}, 2, "", "whole"},
        {{"set", "Music", "float", "0.1"},
         0,
         "",
         "",
         [](PrefStore& s) {
             // Compared by bits: the text 0.1 must become exactly the float that the compiler
             // makes of 0.1f.
             EXPECT_EQ(std::bit_cast<uint32_t>(*s.GetFloat("Music")), std::bit_cast<uint32_t>(0.1f));
         }},
        {{"set", "Music", "float", "-3e5"},
         0,
         "",
         "",
         [](PrefStore& s) { EXPECT_EQ(s.GetFloat("Music"), -3e5f); }},
        {{"set", "Music", "float", "1e39"}, 2, "", "finite"},
        {{"set", "Music", "float", "inf"}, 2, "", "finite"},
        {{"set", "Music", "float", "nan"}, 2, "", "finite"},
        {{"set", "Music", "float", "0.5x"}, 2, "", "finite"},
        {{"set", "Music", "float", ""}, 2, "", "finite"},
        {{"set", "Name", "string", ""}, 0, "", "", [](PrefStore& s) { EXPECT_EQ(s.GetString("Name"), ""); }},
        {{"set", "New Key", "string", "two words"},
         0,
         "",
         "",
         [](PrefStore& s) { EXPECT_EQ(s.GetString("New Key"), "two words"); }},
        {{"set", "TotalCash", "string", "250"},
         0,
         "",
         "",
         [](PrefStore& s) {
             // Setting the key as a string replaces its kind, so the old int must not be readable
             // beside it.
             EXPECT_EQ(s.GetInt("TotalCash"), std::nullopt);
             EXPECT_EQ(s.GetString("TotalCash"), "250");
         }},
        {{"set", "Name", "string", std::string(kPrefMaxTextBytes + 1, 'x')},
         2,
         "",
         "at most",
         [](PrefStore& s) { EXPECT_EQ(s.GetString("Name"), "Ann\tLee\n\\"); }},
        {{"set", "TotalCash", "bool", "1"}, 2, "", "usage:"},
        {{"set", "TotalCash", "int"}, 2, "", "usage:"},
        {{"delete", "Name"}, 0, "", "", [](PrefStore& s) { EXPECT_FALSE(s.HasKey("Name")); }},
        {{"delete", "nope"}, 1, "", "no key"},
        {{"delete"}, 2, "", "usage:"},
        {{"frobnicate"}, 2, "", "usage:"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The brackets keep empty arguments and spaces visible in a failure message.
        for (auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        // A fresh store for every case, so a set or delete in one row cannot influence the next.
        auto store = MakeMemoryStore();
        store->SetInt("TotalCash", 250);
        store->SetFloat("Music", 0.5f);
        store->SetString("Name", "Ann\tLee\n\\");
        std::ostringstream out, err;
        EXPECT_EQ(RunPrefsCommand(*store, c.args, out, err), c.rc);
        EXPECT_EQ(out.str(), c.out);
        // Here an empty errHas asks for no error output at all, so a successful command must stay
        // silent.
        if (c.errHas.empty())
            EXPECT_EQ(err.str(), "");
        else
            EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
        if (c.check) c.check(*store);
    }
}

TEST_F(SqliteStoreTest, PrefsCommandChangesReachTheFile) {
    {
        auto s = MakeSqliteStore(db.string());
        std::ostringstream out, err;
        EXPECT_EQ(RunPrefsCommand(*s, {"set", "TotalCash", "int", "99"}, out, err), 0);
        EXPECT_EQ(RunPrefsCommand(*s, {"set", "Music", "float", "0.75"}, out, err), 0);
        EXPECT_EQ(err.str(), "");
    }
    auto s = MakeSqliteStore(db.string());
    std::ostringstream out, err;
    EXPECT_EQ(RunPrefsCommand(*s, {"list"}, out, err), 0);
    // Read by a second store, so both values came from the file, and in key order although
    // TotalCash was set first.
    EXPECT_EQ(out.str(), "Music\tfloat\t0.75\nTotalCash\tint\t99\n");
}

}  // namespace
