// The shipped open world drawn as the player sees it: content/scenes/DayScene.json loaded as the
// game loads it, a camera flown along a fixed path at a follow camera's height (down the spawn
// street, along the avenues, past the harbour and out over the ring road), each frame drawn at
// 1280 x 720 into an off-screen framebuffer and read back, so the software rasteriser's time
// counts. Run under Mesa's software GL with LP_NUM_THREADS=4 (scripts/run-bench sets it when
// unset) it stands for a phone-class GPU budget: the median frame must stay within 1/60 s.
// Reports the frame time's median and 99th percentile, draw calls and triangles per frame (the
// most on the path), and the renderer's CPU time per frame. SD_BENCH_WORLD_SHOTS=DIR also saves
// pictures of four poses of the path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/stuntdrive/ContentTypes.h"
#include "bench/BenchReport.h"
#include "bench/GameHarness.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/sdl/OffscreenCamera.h"

using namespace Platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmFrames = 20;
constexpr int kFrames = 360;  // frames measured along the whole path
constexpr double kLimitMs = 1000.0 / 60.0;

// The camera's path along the roads (the avenues, the streets and the ring road, Layout.json's
// grid): eye positions, each looking toward the next (the last toward the first), flown at
// constant speed a few metres up, as the follow camera flies; once high over the north side.
const Vector3 kPath[] = {
    {100, 4, -150},  {100, 4, 100},   {350, 5, 100},   {350, 5, -400},
    {-150, 6, -400}, {-150, 5, -150}, {-400, 5, -150}, {-400, 6, 350},
    {100, 12, 350},  {100, 8, 520},   {520, 6, 520},   {520, 5, -150},
};

// The point `t` (0 to 1) of the way round the closed path, and where the camera looks from it.
void PoseAt(double t, Vector3& eye, Vector3& look) {
    const size_t n = std::size(kPath);
    std::vector<float> legs(n);
    float total = 0;
    for (size_t i = 0; i < n; ++i)
        total += legs[i] = glm::distance(kPath[i], kPath[(i + 1) % n]);
    float along = float(t) * total;
    size_t i = 0;
    while (i + 1 < n && along > legs[i]) {
        along -= legs[i];
        ++i;
    }
    const Vector3 a = kPath[i], b = kPath[(i + 1) % n];
    eye = a + (b - a) * (along / legs[i]);
    // Look 30 m ahead along the way, slightly down, as a chase camera does.
    const Vector3 ahead = glm::normalize(b - a);
    look = eye + ahead * 30.0f - Vector3(0, 3, 0);
}

struct Figures {
    double medianMs = 0, p99Ms = 0, cpuMs = 0;
    int drawCalls = 0;
    int64_t triangles = 0;
    bool measured = false;
};
Figures figures;

void BM_WorldRender_Frame(benchmark::State& state) {
    EngineConfig config;
    config.logToStderr = false;
    Engine engine(config);
    StuntDrive::RegisterContentTypes();
    if (auto failed = SceneFile::Load("scenes/DayScene.json", engine.Scenes().ActiveScene())) {
        state.SkipWithError(("the world does not load: " + failed->message).c_str());
        return;
    }
    SceneObject& eye = SceneObject::Create("Main Camera");
    eye.AddComponent<Camera>().isMain = true;
    engine.StepFrames(1);
    OffscreenCamera camera(engine);
    std::string error;
    if (!camera.Open(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto place = [&](int frame) {
        Vector3 at, look;
        PoseAt(double(frame) / double(kFrames), at, look);
        eye.GetTransform().SetPosition(at);
        eye.GetTransform().LookAt(look);
    };
    for (int i = 0; i < kWarmFrames; ++i) {  // uploads meshes, textures and shadow maps
        place(i * kFrames / kWarmFrames);
        camera.Take();
    }
    for (auto _ : state) {
        std::vector<double> ms;
        ms.reserve(kFrames);
        double cpu = 0;
        for (int i = 0; i < kFrames; ++i) {
            place(i);
            const double start = GameHarness::Seconds(CLOCK_MONOTONIC);
            camera.Take();
            ms.push_back((GameHarness::Seconds(CLOCK_MONOTONIC) - start) * 1e3);
            const GL::RenderStats& s = camera.Drawer().Renderer().LastStats();
            cpu += s.cpuMilliseconds;
            figures.drawCalls = std::max(figures.drawCalls, s.drawCalls);
            figures.triangles = std::max(figures.triangles, s.triangles);
        }
        figures.medianMs = GameHarness::Percentile(ms, 50);
        figures.p99Ms = GameHarness::Percentile(ms, 99);
        figures.cpuMs = cpu / kFrames;
        figures.measured = true;
    }
    // SD_BENCH_WORLD_SHOTS=DIR: pictures of four poses of the path, to see what was measured.
    if (const char* dir = std::getenv("SD_BENCH_WORLD_SHOTS")) {
        for (int k = 0; k < 4; ++k) {
            place(k * kFrames / 4);
            if (!camera.Capture(std::string(dir) + "/world-" + std::to_string(k + 1) + ".png",
                                error))
                std::fprintf(stderr, "world render: %s\n", error.c_str());
        }
    }
    state.counters["median_ms"] = figures.medianMs;
    state.counters["p99_ms"] = figures.p99Ms;
    state.counters["fps_median"] = 1000.0 / figures.medianMs;
    state.counters["render_cpu_ms"] = figures.cpuMs;
    state.counters["draw_calls"] = figures.drawCalls;
    state.counters["triangles"] = double(figures.triangles);
}
BENCHMARK(BM_WorldRender_Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Mesa's software rasteriser on four threads unless told otherwise: the budget's machine.
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    if (!figures.measured)
        return 0;
    std::printf(
        "world render at %dx%d, LP_NUM_THREADS=%s: median %.2f ms (%.1f fps), p99 %.2f ms, "
        "%d draw calls, %lld triangles at most, renderer CPU %.2f ms a frame\n",
        kWidth, kHeight, std::getenv("LP_NUM_THREADS"), figures.medianMs, 1000.0 / figures.medianMs,
        figures.p99Ms, figures.drawCalls, static_cast<long long>(figures.triangles), figures.cpuMs);
    const bool ok = BenchReport::Limit("world frame time median", figures.medianMs, "ms", kLimitMs);
    return ok ? 0 : 1;
}
