// Streaming the open world as the game ships it: the city and the districts round it (5.4 x 5.6
// km), cut into 250 m cells by the build, driven flat out with boost by pure pursuit along a
// fixed route across it while a WorldStreamer loads and unloads cells around the car: north out
// of the city to the motorway, once round the whole loop past the harbour, the canyon and the
// country, and back into the city by the east road. Reports CPU per frame on one core (median,
// p99, worst, frames over 33 ms), the peak memory against the whole city loaded at once and
// driven as long (in a child process, so neither run's heap is in the other's figure), cells
// loaded and unloaded, and the time to load a cell: reading and parsing its file (on the load
// worker) and building it (on the main thread, a slice a frame).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "bench/BenchReport.h"
#include "bench/GameHarness.h"
#include "game/interaction/CheckTriggers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneFile.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/world/WorldStreamer.h"

namespace {

using namespace Platform;

constexpr int kMostFrames = 60 * 600;
constexpr float kFlatOutKmh = 400;
constexpr float kCornerKmh = 40;
constexpr float kCornerKmhPerMetre = 0.8f;
constexpr double kFrameLimitSeconds = 0.033;
constexpr float kNoPopMetres = 150;
// As the shipped streamer is set (cells/World.json): beyond, the haze has hidden everything.
constexpr float kFarMetres = 2600;
// North up the city's avenue 4 and out by the north road, west along the motorway's north side,
// round its corners (the points of their arcs) and all four sides, then west by the east road
// back into the city: 14.9 km.
constexpr float kM = 1750, kR = 200, kC = 1550;  // the loop, its corners' radius and centres
const Vector3 kRoute[] = {{350, 0, 120},
                          {350, 0, kM},
                          {-kC, 0, kM},
                          {-kC - kR * 0.259f, 0, kC + kR * 0.966f},
                          {-kC - kR * 0.5f, 0, kC + kR * 0.866f},
                          {-kC - kR * 0.707f, 0, kC + kR * 0.707f},
                          {-kC - kR * 0.866f, 0, kC + kR * 0.5f},
                          {-kC - kR * 0.966f, 0, kC + kR * 0.259f},
                          {-kM, 0, kC},
                          {-kM, 0, -kC},
                          {-kC - kR * 0.966f, 0, -kC - kR * 0.259f},
                          {-kC - kR * 0.866f, 0, -kC - kR * 0.5f},
                          {-kC - kR * 0.707f, 0, -kC - kR * 0.707f},
                          {-kC - kR * 0.5f, 0, -kC - kR * 0.866f},
                          {-kC - kR * 0.259f, 0, -kC - kR * 0.966f},
                          {-kC, 0, -kM},
                          {kC, 0, -kM},
                          {kC + kR * 0.259f, 0, -kC - kR * 0.966f},
                          {kC + kR * 0.5f, 0, -kC - kR * 0.866f},
                          {kC + kR * 0.707f, 0, -kC - kR * 0.707f},
                          {kC + kR * 0.866f, 0, -kC - kR * 0.5f},
                          {kC + kR * 0.966f, 0, -kC - kR * 0.259f},
                          {kM, 0, -kC},
                          {kM, 0, 350},
                          {560, 0, 350}};
// The baseline drives the whole city for as many frames, round its inner loop.
const Vector3 kLoop[] = {{350, 0, -150}, {350, 0, 350}, {100, 0, 350}, {100, 0, -150}};

struct Figures {
    double medianMs = 0, p99Ms = 0, worstMs = 0, overLimit = 0, peakMiB = 0;
    double loadMsPerCell = 0, worstLoadMs = 0, worstSliceMs = 0, readMsPerCell = 0;
    double settleMs = 0, totalSeconds = 0, farKeptKiB = 0;
    int poppedIn = 0, loaded = 0, unloaded = 0, farLoaded = 0, legs = 0, frames = 0, failed = 0;
    int readsOnMainThread = 0, farCacheHits = 0;
} figures;
double baselinePeakMiB = 0;

void UseRoots(const std::string& first) {
    std::vector<std::string> roots = Assets::DefaultRoots();
    if (!first.empty())
        roots.insert(roots.begin(), first);
    Assets::Instance().SetRoots(roots);
    Assets::Instance().Clear();
}

// Drives `car` along `route` (looping when `loop`); returns the legs finished.
template <size_t N>
struct Driver {
    const Vector3 (&route)[N];
    bool loop;
    size_t next = 1;
    int legs = 0;
    bool Done() const { return !loop && next >= N; }
    void Drive(CarController& car) {
        if (Done()) {
            car.SetInput(DriverInput{0, 1, 0, 0, 0});
            return;
        }
        const Transform& t = car.GetSceneObject().GetTransform();
        StuntDrive::CarPose pose{t.Position(), t.Forward(), car.SpeedKmh()};
        const Vector3& target = route[next];
        const float dx = target.x - pose.position.x, dz = target.z - pose.position.z;
        if (dx * dx + dz * dz < 12 * 12) {
            ++legs;
            next = loop ? (next + 1) % N : next + 1;
            if (Done())
                return;
        }
        // Flat out, slowing for the corner ahead so the car turns onto the next street.
        const Vector3& to = route[next];
        const float left = std::hypot(to.x - pose.position.x, to.z - pose.position.z);
        const float kmh = std::min(kFlatOutKmh, kCornerKmh + kCornerKmhPerMetre * left);
        StuntDrive::DriveInput in = StuntDrive::Pursue(pose, to, kmh);
        car.SetInput(
            DriverInput{in.throttle, in.brake, in.steer, in.throttle > 0.5f ? 1.0f : 0.0f, 0});
    }
};

CarController& PlaceCar(const Vector3& at) {
    CarController& car =
        CarAssembly::Build("Player Car", {at.x, CarAssembly::kRideHeight + 0.2f, at.z});
    car.usePlayerInput = false;
    car.GetSceneObject().AddComponent<CheckTriggers>();
    SceneObject& eye = SceneObject::Create("Main Camera");
    eye.AddComponent<Camera>().isMain = true;
    eye.AddComponent<FollowCamera>().SetTarget(&car.GetSceneObject());
    return car;
}

EngineConfig Config() {
    EngineConfig config;
    config.logToStderr = false;
    config.seed = 7;
    return config;
}

// The whole city (the open world before it grew), loaded at once and driven round its loop for
// `frames` frames, in a child process; its peak resident memory in MiB, or 0 when it could not run.
double BaselinePeakMiB(int frames) {
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        double peak = 0;
        {
            Engine engine(Config());
            StuntDrive::RegisterContentTypes();
            UseRoots("");
            if (!SceneFile::Load("scenes/DayScene.json", engine.Scenes().ActiveScene())) {
                CarController& car = PlaceCar(kLoop[3]);
                Driver<std::size(kLoop)> driver{kLoop, true};
                for (int i = 0; i < frames; ++i) {
                    driver.Drive(car);
                    engine.StepFrames(1);
                }
                peak = GameHarness::PeakRssMegabytes();
            }
        }
        (void)!write(fds[1], &peak, sizeof peak);
        _exit(0);
    }
    close(fds[1]);
    double peak = 0;
    if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak)
        peak = 0;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return peak;
}

// Drives the route across the whole world, streamed with the shipped radii or, when
// `whole`, with every cell loaded at the start and none streaming; false when the cell index
// does not load.
bool RunRoute(bool whole, Figures& f) {
    Engine engine(Config());
    StuntDrive::RegisterContentTypes();
    UseRoots("");
    CarController& car = PlaceCar(kRoute[0]);
    WorldStreamer& streamer = SceneObject::Create("World").AddComponent<WorldStreamer>();
    if (!streamer.Open("cells/index.json"))
        return false;
    streamer.farRadius = kFarMetres;
    if (whole) {
        streamer.loadRadius = 1e9f;
        streamer.unloadRadius = 1e9f;
    }
    streamer.SetTarget(&car.GetSceneObject());
    const double settleStart = GameHarness::Seconds(CLOCK_MONOTONIC);
    streamer.Settle();
    f.settleMs = (GameHarness::Seconds(CLOCK_MONOTONIC) - settleStart) * 1e3;
    const WorldStreamer::Stats atStart = streamer.GetStats();

    Driver<std::size(kRoute)> driver{kRoute, false};
    SceneObject& camera = *engine.Scenes().FindObject("Main Camera");
    std::vector<double> seconds;
    seconds.reserve(kMostFrames);
    for (int i = 0; i < kMostFrames && !driver.Done(); ++i) {
        const double start = GameHarness::Seconds(CLOCK_THREAD_CPUTIME_ID);
        driver.Drive(car);
        engine.StepFrames(1);
        const double s = GameHarness::Seconds(CLOCK_THREAD_CPUTIME_ID) - start;
        seconds.push_back(s);
        f.totalSeconds += s;
        // Outside the timing: a cell close to the camera that is not in yet would be seen
        // popping in.
        const Vector3 eye = camera.GetTransform().Position();
        for (size_t c = 0; c < streamer.Index().cells.size(); ++c) {
            if (streamer.Index().cells[c].DistanceTo(eye.x, eye.z) < kNoPopMetres &&
                streamer.ShownOf(c) != WorldStreamer::Shown::Full)
                ++f.poppedIn;
        }
    }
    const WorldStreamer::Stats& stats = streamer.GetStats();
    f.frames = int(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    // Nearest rank, as GameHarness::Percentile counts it, on the list sorted once.
    auto rank = [&](double p) {
        if (seconds.empty())
            return 0.0;
        const size_t r =
            std::clamp<size_t>(size_t(p / 100 * double(seconds.size()) + 0.5), 1, seconds.size());
        return seconds[r - 1] * 1e3;
    };
    f.medianMs = rank(50);
    f.p99Ms = rank(99);
    f.worstMs = rank(100);
    f.overLimit = double(std::count_if(seconds.begin(), seconds.end(),
                                       [](double s) { return s > kFrameLimitSeconds; }));
    f.peakMiB = GameHarness::PeakRssMegabytes();
    f.loaded = stats.fullLoads - atStart.fullLoads;
    f.unloaded = stats.fullUnloads - atStart.fullUnloads;
    f.farLoaded = stats.farLoads;
    f.failed = stats.failed;
    f.loadMsPerCell = stats.fullLoads ? stats.fullLoadSeconds / stats.fullLoads * 1e3 : 0;
    f.worstLoadMs = stats.worstFullLoadSeconds * 1e3;
    f.worstSliceMs = stats.worstSliceSeconds * 1e3;
    f.readMsPerCell = stats.fullLoads ? stats.fullReadSeconds / stats.fullLoads * 1e3 : 0;
    f.readsOnMainThread = stats.readsOnMainThread;
    f.farCacheHits = stats.farCacheHits;
    f.farKeptKiB = double(stats.farCacheBytesUsed) / 1024;
    f.legs = driver.legs;
    return true;
}

// The same route with every cell of the world loaded at once, in a child process so that
// neither run's heap is in the other's figures; zeros when it could not run.
Figures WholeLargeWorld() {
    Figures whole;
    int fds[2];
    if (pipe(fds) != 0)
        return whole;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Figures f;
        if (!RunRoute(true, f))
            f = Figures();
        (void)!write(fds[1], &f, sizeof f);
        _exit(0);
    }
    close(fds[1]);
    if (child < 0 || read(fds[0], &whole, sizeof whole) != sizeof whole)
        whole = Figures();
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return whole;
}

void BM_Streaming_Route(benchmark::State& state) {
    if (!GameHarness::PinToOneCore()) {
        state.SkipWithError("cannot pin the process to one core");
        return;
    }
    for (auto _ : state) {
        Figures& f = figures;
        f = Figures();
        if (!RunRoute(false, f)) {
            state.SkipWithError("the cell index does not load");
            return;
        }
        state.SetIterationTime(f.frames ? f.totalSeconds / f.frames : 0);
        state.counters["median_ms"] = f.medianMs;
        state.counters["p99_ms"] = f.p99Ms;
        state.counters["worst_ms"] = f.worstMs;
        state.counters["frames_over_33ms"] = f.overLimit;
        state.counters["peak_mib"] = f.peakMiB;
        state.counters["cells_loaded"] = f.loaded;
        state.counters["cells_unloaded"] = f.unloaded;
        state.counters["load_ms_per_cell"] = f.loadMsPerCell;
        state.counters["read_ms_per_cell"] = f.readMsPerCell;
        state.counters["worst_slice_ms"] = f.worstSliceMs;
        state.counters["legs_driven"] = f.legs;
        state.counters["frames"] = f.frames;
        state.counters["popped_in"] = f.poppedIn;
    }
}
BENCHMARK(BM_Streaming_Route)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    BenchReport::Checks checks;
    if (figures.frames > 0) {
        baselinePeakMiB = BaselinePeakMiB(figures.frames);
        const Figures whole = WholeLargeWorld();
        const Figures& f = figures;
        std::printf(
            "streaming: %d frames, %d of %zu legs driven, %d cells loaded, %d unloaded, "
            "%d far versions loaded, %d failed, %.1f ms to settle at the start\n",
            f.frames, f.legs, std::size(kRoute) - 1, f.loaded, f.unloaded, f.farLoaded, f.failed,
            f.settleMs);
        std::printf("streaming: CPU per frame median %.3f ms, p99 %.3f ms, worst %.3f ms\n",
                    f.medianMs, f.p99Ms, f.worstMs);
        std::printf(
            "streaming: load time per cell: read, parsed and checked on the load worker %.2f ms "
            "CPU, built on "
            "the main thread %.2f ms (worst cell %.2f ms, worst slice %.2f ms); %d files read on "
            "the main thread\n",
            f.readMsPerCell, f.loadMsPerCell, f.worstLoadMs, f.worstSliceMs, f.readsOnMainThread);
        std::printf(
            "streaming: %d far versions built again from their kept parse (%.0f KiB kept at the "
            "end); peak memory %.1f MiB against %.1f MiB for the whole city\n",
            f.farCacheHits, f.farKeptKiB, f.peakMiB, baselinePeakMiB);
        if (whole.frames > 0) {
            std::printf(
                "streaming: the same route with all of the world loaded at once: "
                "%.0f ms to load, CPU per frame median %.3f ms, p99 %.3f ms, worst "
                "%.3f ms, peak memory %.1f MiB (%d legs driven)\n",
                whole.settleMs, whole.medianMs, whole.p99Ms, whole.worstMs, whole.peakMiB,
                whole.legs);
        }
        checks.AtLeast("streaming, legs of the route driven", f.legs, "legs",
                       Bound::Fixed(double(std::size(kRoute) - 1), "the whole route"));
        checks.AtMost("streaming, cells not in within 150 m of the camera", f.poppedIn,
                      "cell-frames", Bound::Fixed(0, "none may be seen popping in"));
        // The worst frame is one that builds a cell: 1.7-4.2 ms on a busy machine.
        checks.AtMost("streaming, worst frame CPU", f.worstMs, "ms", Bound::Near(3.8, 1.0));
        checks.AtMost("streaming, frames over 33 ms", f.overLimit, "frames",
                      Bound::Fixed(0, "the target"));
        checks.AtMost("streaming, cell files read on the main thread", f.readsOnMainThread,
                      "files", Bound::Fixed(0, "every one on the load worker"));
        if (baselinePeakMiB > 0) {
            checks.AtMost("streaming, peak memory world streamed / city whole",
                          f.peakMiB / baselinePeakMiB, "times", Bound::Fixed(1.5, "the target"));
        } else {
            checks.Missing("streaming, peak memory world streamed / city whole", "the city's run");
        }
    } else {
        checks.Missing("streaming, the route", "BM_Streaming_Route");
    }
    benchmark::Shutdown();
    return checks.Finish();
}
