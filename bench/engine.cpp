// Engine core costs: update dispatch against a plain virtual-call loop, routines waiting on one
// reused wait object (allocations per frame), and delayed invocations from 1,000 to 100,000.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/engine/Engine.h"

using namespace Platform;

namespace {

constexpr int kComponents = 10000;

struct Empty : Component {
    void Update() override {}
};

struct Waiter : Component {
    Routine Loop() {
        static WaitForSeconds oneSecond(1.0f);
        for (;;)
            co_await oneSecond;
    }
};

struct Target : Component {
    int fired = 0;
    void Fire() { ++fired; }
};

EngineConfig QuietConfig() {
    EngineConfig config;
    config.captureLog = false;
    config.logToStderr = false;
    return config;
}

void BM_UpdateDispatch_EngineFrame(benchmark::State& state) {
    Engine engine(QuietConfig());
    for (int i = 0; i < kComponents; ++i)
        SceneObject::Create("E").AddComponent<Empty>();
    engine.StepFrames(2);  // Awake, Start
    for (auto _ : state)
        engine.Step(Engine::kHeadlessFrame);
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_UpdateDispatch_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_UpdateDispatch_PlainVirtualLoop(benchmark::State& state) {
    Engine engine(QuietConfig());
    std::vector<Component*> all;
    for (int i = 0; i < kComponents; ++i) {
        all.push_back(&SceneObject::Create("E").AddComponent<Empty>());
    }
    for (auto _ : state) {
        for (Component* c : all)
            c->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateDispatch_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_Routines_WaitingOnOneReusedWait(benchmark::State& state) {
    Engine engine(QuietConfig());
    for (int i = 0; i < kComponents; ++i) {
        Waiter& w = SceneObject::Create("W").AddComponent<Waiter>();
        w.StartRoutine(w.Loop());
    }
    engine.StepSeconds(2.5);  // warm: every routine has waited and resumed at least twice
    uint64_t before = Bench::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(Engine::kHeadlessFrame);
        ++frames;
    }
    uint64_t allocations = Bench::gAllocations.load() - before;
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    if (allocations != 0)
        state.SkipWithError("a warm frame allocated");
}
BENCHMARK(BM_Routines_WaitingOnOneReusedWait)->Unit(benchmark::kMicrosecond);

// Schedules `n` invocations with spread-out delays and runs the frames that fire them all.
void BM_Invocations_ScheduleAndFire(benchmark::State& state) {
    const int n = int(state.range(0));
    Engine engine(QuietConfig());
    Target& target = SceneObject::Create("T").AddComponent<Target>();
    engine.StepFrames(1);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            // Pseudo-random order of due times within one second.
            float delay = float((uint32_t(i) * 2654435761u) % 1000u) / 1000.0f;
            target.Invoke(&Target::Fire, delay);
        }
        engine.StepSeconds(1.05);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_invocation"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Invocations_ScheduleAndFire)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    bool ok = BenchReport::Ratio(collector, "update dispatch", "BM_UpdateDispatch_EngineFrame",
                                 "BM_UpdateDispatch_PlainVirtualLoop", 1.5);
    // Cost per invocation at 100,000 against 1,000: a heap's log n growth is log(1e5)/log(1e3).
    double small = collector.Ns("BM_Invocations_ScheduleAndFire/1000") / 1000.0;
    double large = collector.Ns("BM_Invocations_ScheduleAndFire/100000") / 100000.0;
    if (small > 0 && large > 0) {
        double growth = large / small;
        double logBound = std::log(1e5) / std::log(1e3);
        std::printf(
            "invocation cost: %.1f ns at 1,000, %.1f ns at 100,000: growth %.2fx "
            "(logarithmic bound %.2fx): %s\n",
            small, large, growth, logBound, growth <= logBound ? "ok" : "OVER");
        ok = ok && growth <= logBound;
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
