// Tween costs: 100,000 concurrent anchored-position tweens towards (100, 50), out-back, 1 s, one
// frame of 1/60 s per iteration, and the same workload in tween.js and GSAP under Node.js in the
// same run (bench/js/tween-peers.mjs), printed as ratios per tween update.
//   steady: every tween loops for ever; start delays spread over the first second, so cycle
//           ends fall on every frame.
//   churn:  every tween plays once and its completion starts a fresh one on the same target,
//           about 1,667 ends and starts per frame; a warm frame must allocate nothing.
// The JavaScript libraries come from bench/js/node_modules (bench/js/install, called by
// scripts/run-bench). Exit status 1 when a warm frame allocated, a ratio is under the target or
// the peers could not be measured.
#include <benchmark/benchmark.h>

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
void RunFrames(benchmark::State& state, TweenSystem& tweens) {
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
    if (allocations != 0)
        state.SkipWithError("a warm frame allocated");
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
    RunFrames(state, TweenSystem::Of(engine));
}
BENCHMARK(BM_Tween_Steady)->Unit(benchmark::kMillisecond);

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
    RunFrames(state, TweenSystem::Of(engine));
}
BENCHMARK(BM_Tween_Churn)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    bool ok = true;
    double ours[2] = {collector.Ns("BM_Tween_Steady") / kTweens,
                      collector.Ns("BM_Tween_Churn") / kTweens};
    const char* workloads[2] = {"steady", "churn"};
    if (ours[0] <= 0 || ours[1] <= 0) {
        std::printf("tween: a benchmark did not run or a warm frame allocated\n");
        benchmark::Shutdown();
        return 1;
    }
    std::vector<PeerFigure> peers = MeasurePeers();
    if (peers.empty())
        ok = false;
    std::printf("\n%d concurrent tweens, anchored position, out-back, 1 s, frames of 1/60 s\n",
                kTweens);
    for (int w = 0; w < 2; ++w) {
        std::printf("%-7s ours: %8.2f ns per tween update\n", workloads[w], ours[w]);
        for (const PeerFigure& p : peers) {
            if (p.workload != workloads[w] || p.nsPerTween <= 0)
                continue;
            double speedup = p.nsPerTween / ours[w];
            bool met = speedup >= kTarget;
            std::printf(
                "ratio %s %s %s: %.2f ns / ours %.2f ns = %.1fx faster (target %.0fx): %s\n",
                workloads[w], p.library.c_str(), p.version.c_str(), p.nsPerTween, ours[w], speedup,
                kTarget, met ? "ok" : "UNDER");
            ok = ok && met;
        }
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
