#include "engine/core/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace fs = std::filesystem;

std::string PrefIntText(int32_t v) {
    return std::to_string(v);
}

std::string PrefFloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {

// The alternative's index is the PrefKind.
using PrefValue = std::variant<int32_t, float, std::string>;

// The values themselves; both backends read from one of these, so reads never touch the disk.
struct PrefMap {
    std::map<std::string, PrefValue, std::less<>> items;

    template <class T>
    std::optional<T> Get(std::string_view key) const {
        auto it = items.find(key);
        if (it == items.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
        return std::get<T>(it->second);
    }
    template <class T>
    void Set(std::string_view key, T&& v) {
        auto it = items.find(key);
        if (it == items.end())
            items.emplace(std::string(key), PrefValue(std::forward<T>(v)));
        else
            it->second = PrefValue(std::forward<T>(v));
    }
    bool Has(std::string_view key) const { return items.find(key) != items.end(); }
    void Erase(std::string_view key) {
        auto it = items.find(key);
        if (it != items.end()) items.erase(it);
    }
    std::vector<PrefEntry> List() const {
        std::vector<PrefEntry> out;
        out.reserve(items.size());
        for (auto& [k, v] : items) {
            PrefEntry e{k, static_cast<PrefKind>(v.index()), {}};
            if (auto* i = std::get_if<int32_t>(&v))
                e.value = PrefIntText(*i);
            else if (auto* f = std::get_if<float>(&v))
                e.value = PrefFloatText(*f);
            else
                e.value = std::get<std::string>(v);
            out.push_back(std::move(e));
        }
        return out;
    }
};

// Both backends refuse the same oversized input, so tests on memory see what the game sees.
bool Admit(std::string_view key, size_t textBytes) {
    if (key.size() <= kPrefMaxKeyBytes && textBytes <= kPrefMaxTextBytes) return true;
    const bool longKey = key.size() > kPrefMaxKeyBytes;
    Log::Error("Preference \"" + std::string(key.substr(0, 64)) + (key.size() > 64 ? "...\"" : "\"") +
               " not saved: the " + (longKey ? "key" : "text") + " is " +
               std::to_string(longKey ? key.size() : textBytes) + " bytes, more than " +
               std::to_string(longKey ? kPrefMaxKeyBytes : kPrefMaxTextBytes));
    return false;
}

class MemoryStore final : public PrefStore {
public:
    // A fallback stands in for a file that failed: once changed it is out of sync with the disk.
    explicit MemoryStore(bool fallback = false, PrefMap map = {}) : map_(std::move(map)), fallback_(fallback) {}

    std::optional<int32_t> GetInt(std::string_view key) override { return map_.Get<int32_t>(key); }
    std::optional<float> GetFloat(std::string_view key) override { return map_.Get<float>(key); }
    std::optional<std::string> GetString(std::string_view key) override { return map_.Get<std::string>(key); }
    void SetInt(std::string_view key, int32_t v) override {
        if (Admit(key, 0)) Changed(), map_.Set(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        if (Admit(key, 0)) Changed(), map_.Set(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        if (Admit(key, v.size())) Changed(), map_.Set(key, std::string(v));
    }
    bool HasKey(std::string_view key) override { return map_.Has(key); }
    void DeleteKey(std::string_view key) override { Changed(), map_.Erase(key); }
    void DeleteAll() override { Changed(), map_.items.clear(); }
    std::vector<PrefEntry> List() override { return map_.List(); }
    bool Synced() override { return !(fallback_ && changed_); }

private:
    void Changed() { changed_ = true; }
    PrefMap map_;
    bool fallback_;
    bool changed_ = false;
};

// Why a file could not be used: an SQLite result code (or kSchema) and a readable reason.
struct OpenError {
    int code = SQLITE_OK;
    std::string what;
    explicit operator bool() const { return code != SQLITE_OK; }
};
constexpr int kSchema = -1;

// Only damage moves a file aside. No permission, a read-only folder, no file descriptors left, a
// read error, a busy or full disk say nothing about the file: moving a healthy store aside would make
// the player's progress look lost.
bool IsDamage(int code) {
    return code == kSchema || (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr int kBusyTimeoutMs = 250;

// Inspect reads the file as it lies: read-only, and immutable when no write-ahead log exists, so
// SQLite creates no log or index file beside it.
enum class OpenMode { Game, Inspect };

// SQLite takes a path with '?', '#' or '%' in it for URI syntax; everything else stays as it is.
std::string FileUri(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    // The shared-memory index is opened read-only too, so a reader leaves even that file as it was.
    uri += immutable ? "?immutable=1" : "?readonly_shm=1";
    return uri;
}

class SqliteStore final : public PrefStore {
public:
    explicit SqliteStore(std::string path, OpenMode mode = OpenMode::Game) : path_(std::move(path)), mode_(mode) {}
    ~SqliteStore() override {
        depth_ = 0;
        if (db_ && !InSync()) FlushPending();
        Close();
    }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    OpenError Open();
    void Close();
    PrefMap TakeValues() { return std::move(map_); }

    std::optional<int32_t> GetInt(std::string_view key) override { return map_.Get<int32_t>(key); }
    std::optional<float> GetFloat(std::string_view key) override { return map_.Get<float>(key); }
    std::optional<std::string> GetString(std::string_view key) override { return map_.Get<std::string>(key); }
    void SetInt(std::string_view key, int32_t v) override {
        if (!Admit(key, 0)) return;
        map_.Set(key, v);
        Write(key);
    }
    void SetFloat(std::string_view key, float v) override {
        if (!Admit(key, 0)) return;
        map_.Set(key, v);
        Write(key);
    }
    void SetString(std::string_view key, std::string_view v) override {
        if (!Admit(key, v.size())) return;
        map_.Set(key, std::string(v));
        Write(key);
    }
    bool HasKey(std::string_view key) override { return map_.Has(key); }
    void DeleteKey(std::string_view key) override {
        map_.Erase(key);
        Write(key);
    }
    void DeleteAll() override {
        map_.items.clear();
        pending_.clear();
        clearPending_ = true;
        if (depth_ == 0) FlushPending();
    }
    std::vector<PrefEntry> List() override { return map_.List(); }
    bool Synced() override { return InSync(); }
    void BeginBatch() override { ++depth_; }
    void EndBatch() override {
        if (depth_ > 0 && --depth_ == 0 && !InSync()) FlushPending();
    }

private:
    bool InSync() const { return pending_.empty() && !clearPending_; }
    OpenError Fail(int code, std::string what = {}) {
        if (what.empty()) what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return OpenError{code, std::move(what)};
    }
    OpenError Exec(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? OpenError{} : Fail(sqlite3_extended_errcode(db_));
    }
    OpenError Prepare(const char* sql, sqlite3_stmt** stmt) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        return rc == SQLITE_OK ? OpenError{} : Fail(sqlite3_extended_errcode(db_));
    }
    OpenError SingleText(const char* sql, std::string& out);
    OpenError CheckSchema(bool& empty);
    OpenError Load();

    // One change: written now if the file is in sync and no batch is open, else queued (behind the
    // earlier failed ones, or until the batch ends).
    void Write(std::string_view key) {
        if (depth_ == 0 && InSync()) {
            if (WriteKey(key)) return;
            pending_.emplace(key);
            ReportFailure("key \"" + std::string(key) + "\"", sqlite3_errmsg(db_));
            return;
        }
        pending_.emplace(key);
        if (depth_ == 0) FlushPending();
    }
    // Brings the row of key in line with the map: an upsert, or a delete when the key is gone.
    bool WriteKey(std::string_view key);
    // Everything held back, in one transaction: all of it reaches the file or none of it does.
    bool FlushPending();
    void ReportFailure(std::string_view what, std::string_view why) {
        if (failing_) return;  // one line per run of failures
        failing_ = true;
        Log::Error("Preference store " + path_ + ": cannot save " + std::string(what) + " (" + std::string(why) +
                   "); the change is kept for this run and retried at the next one");
    }

    std::string path_;
    OpenMode mode_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    PrefMap map_;
    std::set<std::string, std::less<>> pending_;  // keys whose row differs from the map
    bool clearPending_ = false;                   // a DeleteAll that has not reached the file
    bool failing_ = false;
    int depth_ = 0;  // open batches
};

OpenError SqliteStore::SingleText(const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    if (auto e = Prepare(sql, &st)) return e;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        auto* t = sqlite3_column_text(st, 0);
        out.assign(t ? reinterpret_cast<const char*>(t) : "");
    }
    OpenError e;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) e = Fail(sqlite3_extended_errcode(db_));
    sqlite3_finalize(st);
    return e;
}

OpenError SqliteStore::Open() {
    std::string dirWhy;
    const fs::path parent = fs::path(path_).parent_path();
    if (mode_ == OpenMode::Game && !parent.empty())
        CreatePrivateDirs(parent.string(), dirWhy);  // a failure shows up as CANTOPEN below

    int rc;
    if (mode_ == OpenMode::Game) {
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        std::error_code ec;
        const bool logged = fs::exists(path_ + "-wal", ec);
        rc = sqlite3_open_v2(FileUri(path_, !logged).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    }
    if (rc != SQLITE_OK) {
        OpenError e = Fail(db_ ? sqlite3_extended_errcode(db_) : rc);
        if (!dirWhy.empty()) e.what += "; " + dirWhy;
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The file may come from anywhere: nothing in it runs, and it cannot change how SQL behaves.
    for (int op : {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_TRUSTED_SCHEMA})
        sqlite3_db_config(db_, op, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    // Read before anything is written, so a file that is not ours goes aside as it was.
    std::string check;
    if (auto e = SingleText("PRAGMA quick_check", check)) return e;  // not a database fails here
    if (check != "ok") return Fail(SQLITE_CORRUPT, "integrity check: " + check);
    bool empty = false;
    if (auto e = CheckSchema(empty)) return e;
    if (mode_ == OpenMode::Inspect) return Load();

    std::string mode;
    if (auto e = SingleText("PRAGMA journal_mode=WAL", mode)) return e;
    if (sqlite3_db_readonly(db_, "main") == 1) return Fail(SQLITE_READONLY, "the file is read-only");
    if (mode != "wal")
        return Fail(SQLITE_CANTOPEN, "cannot use a write-ahead log (journal mode " + mode + ")");
    if (auto e = Exec("PRAGMA synchronous=NORMAL")) return e;
    if (empty)
        if (auto e = Exec(kCreateTable)) return e;
    if (auto e = Prepare(kUpsert, &upsert_)) return e;
    if (auto e = Prepare(kDelete, &delete_)) return e;
    if (auto e = Prepare(kDeleteAll, &deleteAll_)) return e;
    return Load();
}

// An empty file gets the table. Anything but the very table the store creates (another table, a
// trigger, a view, an index, a collation or a constraint on it) is not ours: a shared save must not
// carry SQL that runs, or changes which row a write replaces.
OpenError SqliteStore::CheckSchema(bool& empty) {
    sqlite3_stmt* st = nullptr;
    if (auto e = Prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema", &st)) return e;
    int rc, rows = 0;
    std::string odd;  // the first entry that is not ours
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        auto text = [&](int c) {
            auto* t = sqlite3_column_text(st, c);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const bool ours = text(0) == "table" && text(1) == "prefs" && text(2) == "prefs" && text(3) == kCreateTable;
        if (!ours && odd.empty()) odd = text(0) + " " + text(1);
    }
    OpenError e;
    if (rc != SQLITE_DONE) e = Fail(sqlite3_extended_errcode(db_));
    sqlite3_finalize(st);
    if (e) return e;
    empty = rows == 0;
    if (!odd.empty()) return Fail(kSchema, "not a preference store: it holds " + odd);
    return {};
}

// Rows are outside input: a kind or value we never write reads as missing, and stays in the file.
OpenError SqliteStore::Load() {
    sqlite3_stmt* st = nullptr;
    if (auto e = Prepare("SELECT key, kind, value FROM prefs", &st)) return e;
    int rc, ignored = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            ++ignored;
            continue;
        }
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const sqlite3_int64 kind = sqlite3_column_int64(st, 1);
        const int type = sqlite3_column_type(st, 2);
        bool ok = false;
        if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            if (ok) map_.Set(key, static_cast<int32_t>(v));
        } else if (kind == static_cast<int>(PrefKind::Float)) {
            if (type == SQLITE_NULL) {  // SQLite keeps a NaN as NULL
                ok = true;
                map_.Set(key, std::numeric_limits<float>::quiet_NaN());
            } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                const double d = sqlite3_column_double(st, 2);
                const float f = static_cast<float>(d);
                ok = static_cast<double>(f) == d;
                if (ok) map_.Set(key, f);
            }
        } else if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            map_.Set(key, std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, 2))));
            ok = true;
        }
        if (!ok) ++ignored;
    }
    OpenError e;
    if (rc != SQLITE_DONE) e = Fail(sqlite3_extended_errcode(db_));
    sqlite3_finalize(st);
    if (!e && ignored > 0)
        Log::Warning("Preference store " + path_ + ": " + std::to_string(ignored) +
                     " entries of an unknown kind or value are ignored");
    return e;
}

bool SqliteStore::WriteKey(std::string_view key) {
    auto it = map_.items.find(key);
    sqlite3_stmt* st = it == map_.items.end() ? delete_ : upsert_;
    // SQLITE_STATIC: the statement is reset before the key or value can go away. A null pointer
    // would bind NULL, so an empty view binds "".
    sqlite3_bind_text64(st, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (st == upsert_) {
        const PrefValue& v = it->second;
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<int32_t>(&v)) {
            sqlite3_bind_int(st, 3, *i);
        } else if (auto* f = std::get_if<float>(&v)) {
            sqlite3_bind_double(st, 3, static_cast<double>(*f));  // exact: every float is a double
        } else {
            auto& s = std::get<std::string>(v);
            sqlite3_bind_text64(st, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

bool SqliteStore::FlushPending() {
    if (InSync()) return true;
    const bool several = clearPending_ || pending_.size() > 1;
    std::string what = clearPending_ ? "all keys" : "key \"" + *pending_.begin() + "\"";
    bool ok = !several || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && clearPending_) {
        ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
        sqlite3_reset(deleteAll_);
    }
    if (ok) {
        // After a clear every remaining key is written; a pending key not in the map is a delete.
        auto write = [&](const std::string& k) {
            ok = WriteKey(k);
            if (!ok) what = "key \"" + k + "\"";
            return ok;
        };
        if (clearPending_) {
            for (auto& [k, v] : map_.items)
                if (!write(k)) break;
        } else {
            for (auto& k : pending_)
                if (!write(k)) break;
        }
    }
    if (ok && several) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        ReportFailure(what, why);
        return false;
    }
    clearPending_ = false;
    pending_.clear();
    if (failing_) {
        failing_ = false;
        Log::Info("Preference store " + path_ + ": saving again; the held changes are written");
    }
    return true;
}

void SqliteStore::Close() {
    for (auto* st : {upsert_, delete_, deleteAll_}) sqlite3_finalize(st);
    upsert_ = delete_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    map_.items.clear();
}

// Moves path and its log files aside, keeping them a pair the sqlite3 tool can still open.
std::string MoveAside(const std::string& path, std::error_code& ec) {
    const std::string stem = path + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string broken = stem;
    std::error_code ignore;
    for (int n = 1; fs::exists(broken, ignore) || fs::exists(broken + "-wal", ignore); ++n)
        broken = stem + "." + std::to_string(n);
    fs::rename(path, broken, ec);
    if (ec) return broken;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + suffix, ignore)) {
            // A stale log beside a fresh file would be replayed into it.
            fs::rename(path + suffix, broken + suffix, ignore);
            if (ignore) fs::remove(path + suffix, ignore);
        }
    }
    return broken;
}

std::unique_ptr<PrefStore> MemoryFallback(const std::string& path, const std::string& why) {
    Log::Error("Preference store " + path + " " + why + "; preferences are kept in memory for this run");
    return std::make_unique<MemoryStore>(true);
}

// The values of a file that cannot be written, read without changing it; null if even that fails.
std::unique_ptr<SqliteStore> ReadOnly(const std::string& path, OpenError& err) {
    auto store = std::make_unique<SqliteStore>(path, OpenMode::Inspect);
    err = store->Open();
    if (err) store.reset();
    return store;
}

}  // namespace

std::unique_ptr<PrefStore> MakeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<PrefStore> ReadSqliteStore(const std::string& path, std::string& why) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (st.type() == fs::file_type::not_found) return std::make_unique<MemoryStore>(true);
    if (ec) {
        why = path + ": " + ec.message();
        return nullptr;
    }
    OpenError err;
    auto reader = ReadOnly(path, err);
    if (!reader) {
        why = path + (IsDamage(err.code) ? " is damaged (" : " cannot be read (") + err.what + ")";
        return nullptr;
    }
    return std::make_unique<MemoryStore>(true, reader->TakeValues());
}

std::unique_ptr<PrefStore> MakeSqliteStore(const std::string& path) {
    if (path.empty()) return MemoryFallback("(no path)", "cannot be opened");
    auto store = std::make_unique<SqliteStore>(path);
    std::error_code ec;
    const bool existed = fs::exists(path, ec) || fs::is_symlink(path, ec);
    OpenError err = store->Open();
    if (!err) return store;
    store->Close();
    if (!existed) return MemoryFallback(path, "cannot be created (" + err.what + ")");
    if (!IsDamage(err.code)) {
        // Leave the file as it is; read its values if that still works, so nothing looks lost.
        OpenError readErr;
        if (auto reader = ReadOnly(path, readErr)) {
            Log::Error("Preference store " + path + " cannot be written (" + err.what +
                       "); its values are read, the file is left as it is and changes are kept in memory "
                       "for this run");
            return std::make_unique<MemoryStore>(true, reader->TakeValues());
        }
        Log::Error("Preference store " + path + " cannot be opened (" + err.what +
                   "); the file is left as it is and preferences are kept in memory for this run");
        return std::make_unique<MemoryStore>(true);
    }

    const std::string broken = MoveAside(path, ec);
    if (ec)
        return MemoryFallback(path, "cannot be read (" + err.what + ") nor moved aside to " + broken + " (" +
                                        ec.message() + ")");
    Log::Error("Preference store " + path + " cannot be read (" + err.what + "); moved it aside to " +
               broken + " and started a fresh store");
    store = std::make_unique<SqliteStore>(path);
    err = store->Open();
    if (!err) return store;
    store->Close();
    return MemoryFallback(path, "cannot be created (" + err.what + ")");
}

namespace {
// The current engine's store; memory until one is installed.
struct InstalledStore {
    // The log's state is made first, so it outlives a store that logs on the way out.
    std::unique_ptr<PrefStore> store = (Log::enabled(), MakeMemoryStore());
};
std::unique_ptr<PrefStore>& Installed() { return Runtime::Current().State<InstalledStore>().store; }
}  // namespace

PrefBatch::PrefBatch() : PrefBatch(Prefs::Store()) {}

void Prefs::Install(std::unique_ptr<PrefStore> store) {
    Installed() = store ? std::move(store) : MakeMemoryStore();
}
PrefStore& Prefs::Store() {
    return *Installed();
}
int32_t Prefs::GetInt(std::string_view key, int32_t def) {
    return Store().GetInt(key).value_or(def);
}
float Prefs::GetFloat(std::string_view key, float def) {
    return Store().GetFloat(key).value_or(def);
}
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    auto v = Store().GetString(key);
    return v ? std::move(*v) : std::string(def);
}

std::string DefaultDataDir(std::string_view appName) {
    // Relative XDG paths are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / appName).string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
    }
    if (!home) return std::string(appName) + "-data";
    return (fs::path(home) / ".local" / "share" / appName).string();
}

}  // namespace engine
