// Preference store costs: a committed write through the SQLite store against a raw SQLite upsert
// of the same row with the same pragmas (median of repetitions, in one run), and reads from the
// store's mirror, directly and through GlobalManager.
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

constexpr int kRepetitions = 9;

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
BENCHMARK(BM_Write_Store)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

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
BENCHMARK(BM_Write_RawSqliteUpsert)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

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
BENCHMARK(BM_Read_StoreGetInt)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// What the game pays for a read: the facade finds the current engine's store, then converts.
void BM_Read_GlobalManagerCash(benchmark::State& state) {
    Engine engine(QuietConfig());
    BenchDir dir;
    engine.SetPrefs(SqlitePreferenceStore::OpenOrInMemory(dir.Path()));
    FillLikeAPlayedGame(engine.GetPrefs());
    for (auto _ : state)
        benchmark::DoNotOptimize(Global::GlobalManager::Cash());
}
BENCHMARK(BM_Read_GlobalManagerCash)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The name a benchmark's aggregates carry.
std::string Repeated(const std::string& name) {
    return name + "/repeats:" + std::to_string(kRepetitions);
}

bool ReadUnder(const BenchReport::Collector& c, const std::string& name, double limitNs) {
    double ns = c.Ns(Repeated(name));
    if (ns <= 0) {
        std::printf("read %s: missing (filtered out?)\n", name.c_str());
        return true;
    }
    std::printf("read %s: %.1f ns (limit %.0f ns): %s\n", name.c_str(), ns, limitNs,
                ns < limitNs ? "ok" : "OVER");
    return ns < limitNs;
}

}  // namespace

int main(int argc, char** argv) {
    // Disk timings drift over a run: interleave the repetitions of the store and the baseline
    // unless the caller says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        given = given || std::string(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    }
    if (!given)
        args.push_back(interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    bool ok =
        BenchReport::Ratio(collector, "committed preference write", Repeated("BM_Write_Store"),
                           Repeated("BM_Write_RawSqliteUpsert"), 1.3);
    ok = ReadUnder(collector, "BM_Read_StoreGetInt", 100.0) && ok;
    ok = ReadUnder(collector, "BM_Read_GlobalManagerCash", 100.0) && ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
