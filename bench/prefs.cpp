// Preference store costs: a committed write through the SQLite store against a raw SQLite upsert
// of the same row with the same pragmas (the minimum of interleaved repetitions, in one run), and
// reads from the store's mirror, directly and through GlobalManager.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace Platform;

namespace {

// A fresh folder per benchmark, removed afterwards.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sdbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

EngineConfig QuietConfig() {
    EngineConfig config;
    config.logToStderr = false;
    return config;
}

// The keys a played-in store holds, so lookups search a realistic mirror.
void FillLikeAPlayedGame(PreferenceStore& store) {
    store.SetFloat("Cash", 25870.0f);
    store.SetInt("LevelScore", 1734);
    store.SetInt("Privacy", 6676);
    store.SetInt("Music", 0);
    store.SetInt("Vibration", 6676);
    store.SetInt("UnlockPaintsButton", 6676);
    for (int i = 0; i < 12; ++i) {
        store.SetInt(Global::GlobalManager::VehicleKey(i), 6676);
        if (i % 3 == 0)
            store.SetInt(Global::GlobalManager::VehicleUpgradedKey(i), 6676);
    }
}

void BM_Write_Store(benchmark::State& state) {
    Engine engine(QuietConfig());
    BenchDir dir;
    auto store = SqlitePreferenceStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    float cash = 0.0f;
    for (auto _ : state)
        store->SetFloat("Cash", cash += 1.0f);
}
BENCHMARK(BM_Write_Store)->Unit(benchmark::kMicrosecond)->Apply(BenchReport::Repeat);

// The baseline: the same table, pragmas and upsert of the same row, with nothing around it.
void BM_Write_RawSqliteUpsert(benchmark::State& state) {
    BenchDir dir;
    const std::string path = dir.Path() + "/raw.sqlite3";
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, SqlitePreferenceStore::kBusyTimeoutMs);
    const char* setup =
        "CREATE TABLE IF NOT EXISTS prefs ("
        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    double cash = 0.0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "Cash", 4, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 1);
        sqlite3_bind_double(upsert, 3, cash += 1.0);
        if (sqlite3_step(upsert) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_Write_RawSqliteUpsert)->Unit(benchmark::kMicrosecond)->Apply(BenchReport::Repeat);

void BM_Read_StoreGetInt(benchmark::State& state) {
    Engine engine(QuietConfig());
    BenchDir dir;
    auto store = SqlitePreferenceStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    FillLikeAPlayedGame(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("Vibration"));
}
BENCHMARK(BM_Read_StoreGetInt)->Apply(BenchReport::Repeat);

// What the game pays for a read: the facade finds the current engine's store, then converts.
void BM_Read_GlobalManagerCash(benchmark::State& state) {
    Engine engine(QuietConfig());
    BenchDir dir;
    engine.SetPrefs(SqlitePreferenceStore::OpenOrInMemory(dir.Path()));
    FillLikeAPlayedGame(engine.GetPrefs());
    for (auto _ : state)
        benchmark::DoNotOptimize(Global::GlobalManager::Cash());
}
BENCHMARK(BM_Read_GlobalManagerCash)->Apply(BenchReport::Repeat);

void Read(BenchReport::Checks& checks, const BenchReport::Collector& c, const std::string& name,
          const BenchReport::Bound& bound) {
    const double ns = c.Ns(BenchReport::Repeated(name));
    if (ns <= 0)
        checks.Missing("read " + name, name);
    else
        checks.AtMost("read " + name, ns, "ns", bound);
}

}  // namespace

int main(int argc, char** argv) {
    // Disk timings drift over a run: the repetitions of the store and the baseline interleave.
    BenchReport::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    BenchReport::Checks checks;
    BenchReport::Ratio(checks, collector, "committed preference write",
                       BenchReport::Repeated("BM_Write_Store"),
                       BenchReport::Repeated("BM_Write_RawSqliteUpsert"), Bound::Near(1.0, 0.3));
    Read(checks, collector, "BM_Read_StoreGetInt", Bound::Near(18, 0.5));
    Read(checks, collector, "BM_Read_GlobalManagerCash", Bound::Near(16, 0.5));
    benchmark::Shutdown();
    return checks.Finish();
}
