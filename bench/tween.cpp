// Tween costs: 100,000 concurrent anchored-position tweens towards (100, 50), out-back, 1 s, one
// frame of 1/60 s per iteration, and the same workload in tween.js and GSAP under Node.js in the
// same run (bench/js/tween-peers.mjs), printed as ratios per tween update.
//   steady: every tween loops for ever; start delays spread over the first second, so cycle
//           ends fall on every frame.
//   churn:  every tween plays once and its completion starts a fresh one on the same target,
//           about 1,667 ends and starts per frame; a warm frame must allocate nothing.
// Ours runs as interleaved repetitions and the peers in as many rounds; each side's figure is
// its fastest, in CPU time. The JavaScript libraries come from bench/js/node_modules
// (bench/js/install, called by scripts/run-bench). Exit status 1 when a warm frame allocated, a
// ratio is under its floor or the peers could not be measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

using namespace Platform;

namespace {

constexpr int kTweens = 100000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 66;  // past the last start delay: every tween is playing
constexpr double kTarget = 5.0;  // ours at least this many times faster than each peer

// Allocations in the timed frames of each workload (the most over its repetitions).
uint64_t allocationsIn[2] = {UINT64_MAX, UINT64_MAX};

EngineConfig QuietConfig() {
    EngineConfig config;
    config.captureLog = false;
    config.logToStderr = false;
    return config;
}

// The panels the tweens move, under one parent like the elements of a canvas.
std::vector<RectTransform*> MakeTargets() {
    SceneObject& canvas = SceneObject::Create("Canvas");
    std::vector<RectTransform*> rects;
    rects.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        rects.push_back(&SceneObject::Create("Panel", &canvas).AddComponent<RectTransform>());
    return rects;
}

// Times `state` frames of the tween system after the warm-up; reports cost per tween and the
// allocations of the timed frames.
void RunFrames(benchmark::State& state, TweenSystem& tweens, int workload) {
    for (int i = 0; i < kWarmFrames; ++i)
        tweens.Update(kFrame, kFrame);
    uint64_t before = Bench::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        ++frames;
    }
    uint64_t allocations = Bench::gAllocations.load() - before;
    state.counters["tweens"] = double(tweens.ActiveCount());
    state.counters["ns_per_tween"] = benchmark::Counter(
        double(frames) * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    uint64_t& most = allocationsIn[workload];
    most = most == UINT64_MAX ? allocations : std::max(most, allocations);
}

void BM_Tween_Steady(benchmark::State& state) {
    Engine engine(QuietConfig());
    std::vector<RectTransform*> rects = MakeTargets();
    for (int i = 0; i < kTweens; ++i) {
        Tweens::AnchorPos(*rects[size_t(i)], {100, 50}, 1.0f)
            .SetEase(Ease::OutBack)
            .SetDelay(float(i) / kTweens)
            .SetLoops(-1);
    }
    RunFrames(state, TweenSystem::Of(engine), 0);
}
BENCHMARK(BM_Tween_Steady)->Unit(benchmark::kMillisecond)->Apply(BenchReport::Repeat);

// One churn tween: back to the start, then 1 s towards (100, 50); its end starts the next.
void StartChurn(RectTransform& rect, float delay) {
    Tweens::AnchorPos(rect, {100, 50}, 1.0f)
        .SetEase(Ease::OutBack)
        .SetDelay(delay)
        .OnComplete([&rect] {
            rect.SetAnchoredPosition({0, 0});
            StartChurn(rect, 0);
        });
}

void BM_Tween_Churn(benchmark::State& state) {
    Engine engine(QuietConfig());
    std::vector<RectTransform*> rects = MakeTargets();
    for (int i = 0; i < kTweens; ++i)
        StartChurn(*rects[size_t(i)], float(i) / kTweens);
    RunFrames(state, TweenSystem::Of(engine), 1);
}
BENCHMARK(BM_Tween_Churn)->Unit(benchmark::kMillisecond)->Apply(BenchReport::Repeat);

// --- the JavaScript peers ------------------------------------------------------------------

struct PeerFigure {
    std::string library, version, workload;
    double nsPerTween = 0;
};

// The number after `"key":` in a JSON line of the peer script (0 when absent).
double NumberAfter(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + key.size() + 3);
}
std::string TextAfter(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos)
        return {};
    size_t from = at + key.size() + 4;
    return line.substr(from, line.find('"', from) - from);
}

// Runs the peer script under Node.js; an empty list (with the reason printed) when it cannot.
std::vector<PeerFigure> MeasurePeers() {
    const std::string dir = SD_BENCH_JS_DIR;
    const std::string command =
        "node '" + dir + "/tween-peers.mjs' --count " + std::to_string(kTweens) + " 2>&1";
    std::printf("\nMeasuring the same workload in Node.js (%s)...\n", command.c_str());
    std::fflush(stdout);
    std::vector<PeerFigure> figures;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        std::printf("peers: could not start node\n");
        return figures;
    }
    std::array<char, 4096> buffer{};
    std::string output;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) {
        std::string line = buffer.data();
        output += line;
        if (line.find("\"ns_per_tween_update\"") == std::string::npos)
            continue;
        figures.push_back({TextAfter(line, "library"), TextAfter(line, "version"),
                           TextAfter(line, "workload"), NumberAfter(line, "ns_per_tween_update")});
    }
    int status = pclose(pipe);
    if (status != 0 || figures.empty()) {
        std::printf("peers: the Node.js run failed (status %d; run bench/js/install first):\n%s",
                    status, output.c_str());
        figures.clear();
    }
    return figures;
}

// How many times faster than each peer ours measured on a quiet machine (fastest against
// fastest); the floor lets it drop by a third before it fails, and never below kTarget.
struct PeerFloor {
    const char* workload;
    const char* library;
    double quietSpeedup;
};
constexpr PeerFloor kFloors[] = {{"steady", "tween.js", 13.5},
                                 {"steady", "GSAP", 8},
                                 {"churn", "tween.js", 28},
                                 {"churn", "GSAP", 16}};

}  // namespace

int main(int argc, char** argv) {
    BenchReport::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    using BenchReport::Bound;
    BenchReport::Checks checks;
    const char* workloads[2] = {"steady", "churn"};
    const char* names[2] = {"BM_Tween_Steady", "BM_Tween_Churn"};
    double ours[2];
    for (int w = 0; w < 2; ++w) {
        // CPU time, as the peers are measured.
        ours[w] = collector.CpuNs(BenchReport::Repeated(names[w])) / kTweens;
        const std::string what = std::string("allocations in warm ") + workloads[w] + " frames";
        if (allocationsIn[w] == UINT64_MAX)
            checks.Missing(what, names[w]);
        else
            checks.AtMost(what, double(allocationsIn[w]), "allocations",
                          Bound::Fixed(0, "none allowed"));
    }
    std::vector<PeerFigure> peers = MeasurePeers();
    std::printf("\n%d concurrent tweens, anchored position, out-back, 1 s, frames of 1/60 s\n",
                kTweens);
    for (int w = 0; w < 2; ++w)
        std::printf("%-7s ours: %8.2f ns per tween update\n", workloads[w], ours[w]);
    for (const PeerFloor& floor : kFloors) {
        const std::string what =
            std::string("speed-up ") + floor.workload + " against " + floor.library;
        const int w = std::string(floor.workload) == "steady" ? 0 : 1;
        const PeerFigure* peer = nullptr;
        for (const PeerFigure& p : peers) {
            if (p.workload == floor.workload && p.library == floor.library && p.nsPerTween > 0)
                peer = &p;
        }
        if (!peer || ours[w] <= 0) {
            checks.Missing(what, std::string(names[w]) + " and the " + floor.library + " run");
            continue;
        }
        std::printf("%s %s %s: %.2f ns per tween update\n", floor.workload, peer->library.c_str(),
                    peer->version.c_str(), peer->nsPerTween);
        Bound bound = Bound::NearFloor(floor.quietSpeedup, 0.5);
        if (bound.limit < kTarget)
            bound = Bound::Fixed(kTarget, "the target");
        checks.AtLeast(what, peer->nsPerTween / ours[w], "times", bound);
    }
    benchmark::Shutdown();
    return checks.Finish();
}
