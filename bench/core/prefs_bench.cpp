// One preference write through the store beside the same write on a raw SQLite connection.
// The files go to $COURIER_BENCH_DIR, else the system temp folder: put it on the disk you care about.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
    const char* env = std::getenv("COURIER_BENCH_DIR");
    std::string tmpl =
        ((env && *env) ? fs::path(env) : fs::temp_directory_path()) / "courier-prefs-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) return fs::temp_directory_path();
    return tmpl;
}

void BM_PrefsSetInt(benchmark::State& state) {
    const fs::path dir = BenchDir();
    EngineOptions options;
    options.prefs = MakeSqliteStore((dir / "prefs.db").string());
    Engine eng = Engine::ForTest(std::move(options));
    int32_t v = 0;
    for (auto _ : state) Prefs::SetInt("TotalCash", ++v);
    if (!Prefs::Store().Synced()) state.SkipWithError("the store did not save");
    Prefs::Install(nullptr);  // closes the file before its folder goes
    fs::remove_all(dir);
}

// The same upsert, pragmas and table, with nothing around it.
void BM_SqliteDirectWrite(benchmark::State& state) {
    const fs::path dir = BenchDir();
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    static const char kKey[] = "TotalCash";
    int v = 0;
    bool ok = true;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, ++v);
        ok &= sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok) state.SkipWithError("a raw write failed");
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
}

// Each write timed alone: the median and tail of single writes (checkpoints land in the tail).
void BM_PrefsSetIntEach(benchmark::State& state) {
    const fs::path dir = BenchDir();
    EngineOptions options;
    options.prefs = MakeSqliteStore((dir / "prefs.db").string());
    Engine eng = Engine::ForTest(std::move(options));
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    int32_t v = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Prefs::SetInt("TotalCash", ++v);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    Prefs::Install(nullptr);  // closes the file before its folder goes
    fs::remove_all(dir);
}

// Reads come from memory; for scale only.
void BM_PrefsGetInt(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    Prefs::SetInt("TotalCash", 5);
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("TotalCash"));
}

}  // namespace

BENCHMARK(BM_PrefsSetInt)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SqliteDirectWrite)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrefsSetIntEach)->UseRealTime()->Iterations(20000);
BENCHMARK(BM_PrefsGetInt)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
