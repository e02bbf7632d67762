// In-memory preference store for the game tests while the engine's store is not built yet.
// Compiled in only when engine/core has no prefs.cpp (see the suites' CMakeLists).
#include <map>
#include <string>

#include "engine/core/prefs.h"

namespace engine {

namespace {
// Keeps preferences as text tagged with a kind and serves the static Prefs calls from one store
// shared by the whole process. A Prefs getter asks the installed store and falls back to the
// caller's default when the store answers nullopt. Setters replace the whole entry, so a key holds
// one kind at a time.
class MemoryStore final : public PrefStore {
public:
    std::optional<int32_t> GetInt(std::string_view key) override {
        auto it = map_.find(key);
        // A key stored under another kind counts as missing: after SetFloat, GetInt on the same
        // key gives nullopt.
        if (it == map_.end() || it->second.kind != PrefKind::Int) return std::nullopt;
        return static_cast<int32_t>(std::stol(it->second.value));
    }
    std::optional<float> GetFloat(std::string_view key) override {
        auto it = map_.find(key);
        if (it == map_.end() || it->second.kind != PrefKind::Float) return std::nullopt;
        return std::stof(it->second.value);
    }
    std::optional<std::string> GetString(std::string_view key) override {
        auto it = map_.find(key);
        if (it == map_.end() || it->second.kind != PrefKind::String) return std::nullopt;
        return it->second.value;
    }
    void SetInt(std::string_view key, int32_t v) override { Put(key, PrefKind::Int, std::to_string(v)); }
    // std::to_string writes six decimals, so smaller fractions are lost: 0.0000001f reads back as
    // 0.
    void SetFloat(std::string_view key, float v) override { Put(key, PrefKind::Float, std::to_string(v)); }
    void SetString(std::string_view key, std::string_view v) override { Put(key, PrefKind::String, std::string(v)); }
    bool HasKey(std::string_view key) override { return map_.find(key) != map_.end(); }
    void DeleteKey(std::string_view key) override {
        if (auto it = map_.find(key); it != map_.end()) map_.erase(it);
    }
    void DeleteAll() override { map_.clear(); }
    std::vector<PrefEntry> List() override {
        std::vector<PrefEntry> out;
        for (auto& [k, e] : map_) out.push_back(e);
        return out;
    }

private:
    void Put(std::string_view key, PrefKind kind, std::string value) {
        map_[std::string(key)] = PrefEntry{std::string(key), kind, std::move(value)};
    }
    // The transparent std::less<> lets find take a string_view without building a string. List
    // comes out in key order.
    std::map<std::string, PrefEntry, std::less<>> map_;
};

// Built on first call, so a store exists however early Prefs is used.
std::unique_ptr<PrefStore>& Installed() {
    static std::unique_ptr<PrefStore> store = std::make_unique<MemoryStore>();
    return store;
}
}  // namespace

std::unique_ptr<PrefStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }
// The previous store is destroyed here, so references taken from Store() before this end. Store()
// dereferences the pointer, so it must not be null.
void Prefs::Install(std::unique_ptr<PrefStore> store) { Installed() = std::move(store); }
PrefStore& Prefs::Store() { return *Installed(); }
int32_t Prefs::GetInt(std::string_view key, int32_t def) { return Store().GetInt(key).value_or(def); }
float Prefs::GetFloat(std::string_view key, float def) { return Store().GetFloat(key).value_or(def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return Store().GetString(key).value_or(std::string(def));
}

}  // namespace engine
