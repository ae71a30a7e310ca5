// Engine core costs: update dispatch against a plain virtual-call loop, routines waiting on one
// reused wait object (allocations per frame), and delayed invocations from 1,000 to 100,000
// pending, whose cost per invocation must stay flat (the invoker's wheel schedules and fires in
// constant time; what growth remains is memory the larger queue spills out of cache).
#include <benchmark/benchmark.h>

#include <atomic>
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
uint64_t routineAllocations = UINT64_MAX;  // in the timed frames of the routine benchmark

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
BENCHMARK(BM_UpdateDispatch_EngineFrame)->Apply(BenchReport::Repeat)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_UpdateDispatch_PlainVirtualLoop)
    ->Apply(BenchReport::Repeat)
    ->Unit(benchmark::kMicrosecond);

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
    routineAllocations = allocations;
}
BENCHMARK(BM_Routines_WaitingOnOneReusedWait)->Unit(benchmark::kMicrosecond);

constexpr double kInvocationSpan = 1.05;  // game seconds run per iteration: every one fires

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
        engine.StepSeconds(kInvocationSpan);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Invocations_ScheduleAndFire)
    ->Apply(BenchReport::Repeat)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The same frames with nothing scheduled: what they cost is taken off the figures above.
void BM_Invocations_FramesAlone(benchmark::State& state) {
    Engine engine(QuietConfig());
    SceneObject::Create("T").AddComponent<Target>();
    engine.StepFrames(1);
    for (auto _ : state)
        engine.StepSeconds(kInvocationSpan);
}
BENCHMARK(BM_Invocations_FramesAlone)->Apply(BenchReport::Repeat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchReport::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    using BenchReport::Repeated;
    BenchReport::Checks checks;
    BenchReport::Ratio(checks, collector, "update dispatch",
                       Repeated("BM_UpdateDispatch_EngineFrame"),
                       Repeated("BM_UpdateDispatch_PlainVirtualLoop"), Bound::Near(1.0, 0.3));
    if (routineAllocations == UINT64_MAX) {
        checks.Missing("allocations in warm frames of waiting routines",
                       "BM_Routines_WaitingOnOneReusedWait");
    } else {
        checks.AtMost("allocations in warm frames of waiting routines", double(routineAllocations),
                      "allocations", Bound::Fixed(0, "none allowed"));
    }
    // Cost per invocation, the frames that fire them taken off: 100,000 pending against 1,000.
    const double frames = collector.Ns(Repeated("BM_Invocations_FramesAlone"));
    const double small = collector.Ns(Repeated("BM_Invocations_ScheduleAndFire/1000"));
    const double large = collector.Ns(Repeated("BM_Invocations_ScheduleAndFire/100000"));
    const std::string growth = "invocation cost growth, 100,000 pending / 1,000";
    if (frames <= 0 || small <= frames || large <= frames) {
        checks.Missing(growth, "BM_Invocations_ScheduleAndFire/1000, /100000 and _FramesAlone");
    } else {
        const double perSmall = (small - frames) / 1000.0, perLarge = (large - frames) / 100000.0;
        std::printf("invocations: %.1f ns each at 1,000 pending, %.1f ns at 100,000\n", perSmall,
                    perLarge);
        checks.AtMost(growth, perLarge / perSmall, "times", Bound::Near(1.4, 0.3));
    }
    benchmark::Shutdown();
    return checks.Finish();
}
