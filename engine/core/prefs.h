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
};

// The text form used by PrefEntry::value: decimal ints, shortest round-trip floats.
std::string PrefIntText(int32_t v);
std::string PrefFloatText(float v);

std::unique_ptr<PrefStore> MakeMemoryStore();
// Opens (or creates) the SQLite store at path. A file that cannot be opened or read is moved
// aside (to path + ".broken-<time>") with one error line and a fresh store is made; if that fails too,
// the values are kept in memory for this run (one more error line). Missing folders are created.
// Each change is one autocommitted statement (WAL, synchronous=NORMAL): it survives a killed process.
std::unique_ptr<PrefStore> MakeSqliteStore(const std::string& path);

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
