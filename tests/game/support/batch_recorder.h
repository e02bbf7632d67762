/*
 * Stands in for the installed preference store and passes the reads and writes on to an inner
 * store, noting written keys on the way. A key goes to the current batch while one is open and to
 * the loose list otherwise. Tests install it after their set-up writes, run the code, then compare
 * the two lists.
 */
#pragma once
// A memory store that notes which keys each batch wrote, to show values that are saved together.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefs.h"

struct BatchRecorder final : engine::PrefStore {
    std::unique_ptr<engine::PrefStore> inner = engine::MakeMemoryStore();
    int depth = 0;
    std::vector<std::vector<std::string>> batches;  // keys written, per outermost batch
    std::vector<std::string> loose;                 // keys written outside any batch

    // Takes the installed store's values and installs itself in its place.
    static BatchRecorder& InstallOverCurrent() {
        auto rec = std::make_unique<BatchRecorder>();
        for (const engine::PrefEntry& e : engine::Prefs::Store().List()) {
            // Entries list their values as text, so each is converted back and stored under its
            // own kind. The copies go to inner directly and so are not noted as writes.
            if (e.kind == engine::PrefKind::String) {
                rec->inner->SetString(e.key, e.value);
            } else if (e.kind == engine::PrefKind::Int) {
                int32_t v = 0;
                std::from_chars(e.value.data(), e.value.data() + e.value.size(), v);
                rec->inner->SetInt(e.key, v);
            } else {
                rec->inner->SetFloat(e.key, std::stof(e.value));
            }
        }
        // Taken before the move, because Prefs owns the recorder afterwards. The reference lasts
        // only as long as this store stays installed.
        BatchRecorder& ref = *rec;
        engine::Prefs::Install(std::move(rec));
        return ref;
    }

    void Note(std::string_view key) { (depth > 0 ? batches.back() : loose).emplace_back(key); }
    std::optional<int32_t> GetInt(std::string_view k) override { return inner->GetInt(k); }
    std::optional<float> GetFloat(std::string_view k) override { return inner->GetFloat(k); }
    std::optional<std::string> GetString(std::string_view k) override { return inner->GetString(k); }
    void SetInt(std::string_view k, int32_t v) override { Note(k), inner->SetInt(k, v); }
    void SetFloat(std::string_view k, float v) override { Note(k), inner->SetFloat(k, v); }
    void SetString(std::string_view k, std::string_view v) override { Note(k), inner->SetString(k, v); }
    bool HasKey(std::string_view k) override { return inner->HasKey(k); }
    // Deleting a key counts as a write and is noted like one.
    void DeleteKey(std::string_view k) override { Note(k), inner->DeleteKey(k); }
    void DeleteAll() override { inner->DeleteAll(); }
    std::vector<engine::PrefEntry> List() override { return inner->List(); }
    void BeginBatch() override {
        // Only the outermost call opens a list. Begin, write A, begin, write B, end, end gives one
        // batch holding A and B.
        if (depth++ == 0) batches.emplace_back();
    }
    // Has to pair with a BeginBatch(); once depth is back at 0, later keys count as loose.
    void EndBatch() override { --depth; }
};
