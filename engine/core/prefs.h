#pragma once
// The key-value preference store: 32-bit ints, floats and texts; presence test; delete.
// A missing key or a key of another kind reads as the default.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefKind { Int = 0, Float = 1, String = 2 };

// Longer keys or texts are refused with an error line (the old value stays): a preference is small.
inline constexpr size_t kPrefMaxKeyBytes = 64 * 1024;
inline constexpr size_t kPrefMaxTextBytes = 1024 * 1024;

struct PrefEntry {
    std::string key;
    PrefKind kind;
    std::string value;  // as text
};

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual std::optional<int32_t> GetInt(std::string_view key) = 0;
    virtual std::optional<float> GetFloat(std::string_view key) = 0;
    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t v) = 0;
    virtual void SetFloat(std::string_view key, float v) = 0;
    virtual void SetString(std::string_view key, std::string_view v) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual std::vector<PrefEntry> List() = 0;  // sorted by key
    // False while some change has not reached the file (a failed write, or a file store that had to
    // fall back to memory). A plain memory store promises nothing and reads true.
    virtual bool Synced() { return true; }
    // Changes made between the two reach the file together, in one transaction, when the outermost
    // batch ends; reads see them at once. Use PrefBatch rather than calling these.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
};

// Values that change together are saved together: a killed process leaves all of them or none.
class PrefBatch {
public:
    explicit PrefBatch(PrefStore& store) : store_(store) { store_.BeginBatch(); }
    PrefBatch();  // on the installed store
    ~PrefBatch() { store_.EndBatch(); }
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;

private:
    PrefStore& store_;
};

// The text form used by PrefEntry::value: decimal ints, shortest round-trip floats.
std::string PrefIntText(int32_t v);
std::string PrefFloatText(float v);

std::unique_ptr<PrefStore> MakeMemoryStore();
// Opens (or creates) the game's SQLite store at path. Only a file that SQLite finds is not a database
// or is corrupt, or that holds anything but the store's own table, is moved aside (to
// path + ".broken-<time>") with one error line, and a fresh store is made. Any other failure (no
// permission, a read-only folder, no file descriptors left, a read error) leaves the file as it is:
// its values are read if they can be and changes are kept in memory for this run, with one error line.
// Missing folders are created private (0700).
// Each change, or each batch, is one transaction (WAL, synchronous=NORMAL): it survives a killed process.
std::unique_ptr<PrefStore> MakeSqliteStore(const std::string& path);

// Reads the store at path for inspection and changes nothing on disk: no file is created, moved
// or written. A missing file reads as an empty store. On failure returns null and sets why.
std::unique_ptr<PrefStore> ReadSqliteStore(const std::string& path, std::string& why);

// The game's store: static access to the current engine's backend (memory until one is installed).
class Prefs {
public:
    static void Install(std::unique_ptr<PrefStore> store);
    static PrefStore& Store();
    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
};

// The application's folder in the user's data directory: $XDG_DATA_HOME/<appName>, else
// ~/.local/share/<appName>.
std::string DefaultDataDir(std::string_view appName);

}  // namespace engine
