// How the cost of a frame grows with the world's content: the open world with 1, 10 and 100
// times its coins, props and trigger volumes (tools/worldgen/worldgen.py --scale N, written into
// the build folder at build time), the standard car driven round the inner road loop by pure
// pursuit for one whole lap, over its two ramps, so it keeps passing coins, props and trigger
// volumes and knocking props over. Each figure is CPU time per frame on one core once warm, the
// mean over the lap. Each world runs BenchReport::kRepetitions times, interleaved at random with
// the others, and the worlds are compared by their least disturbed laps (the least of their
// repetitions); the 100x world must stay within 1.5 times the 1x world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "bench/BenchReport.h"
#include "bench/GameHarness.h"
#include "game/interaction/CheckTriggers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneFile.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"

namespace {

using namespace Platform;

constexpr int kWarmFrames = 120;
// Measured over one whole lap of the loop (four legs from the spawn crossing), so every part of
// the world weighs the same at every scale; a car that cannot finish it stops at the cap.
constexpr int kLapLegs = 4;
constexpr int kMostFrames = 60 * 240;
constexpr float kCruiseKmh = 70;

// The inner loop of roads, from the spawn crossing, driven so that its two ramps are taken
// up their slopes (the other way round the car meets the back of the first one and stops).
const Vector3 kLoop[] = {{350, 0, -150}, {350, 0, 350}, {100, 0, 350}, {100, 0, -150}};

struct Figures {
    double meanUs = 0, medianUs = 0, p99Us = 0, loadMs = 0;
    int legs = 0;
};
std::map<int, Figures> figures;                 // of each world's last lap
std::map<int, std::vector<double>> lapMeansUs;  // every lap's mean, in the order they ran

void BM_Scaling_Frame(benchmark::State& state) {
    const int scale = int(state.range(0));
    if (!GameHarness::PinToOneCore()) {
        state.SkipWithError("cannot pin the process to one core");
        return;
    }
    for (auto _ : state) {
        EngineConfig config;
        config.logToStderr = false;
        config.seed = 7;
        Engine engine(config);
        StuntDrive::RegisterContentTypes();
        // The scaled world's folder first, so its DayScene.json is the one found; materials,
        // meshes and prefabs come from the content as always.
        std::vector<std::string> roots = Assets::DefaultRoots();
        roots.insert(roots.begin(),
                     std::string(SD_BENCH_WORLDS_DIR) + "/scale-" + std::to_string(scale));
        Assets::Instance().SetRoots(roots);
        Assets::Instance().Clear();

        const double loadStart = GameHarness::Seconds(CLOCK_MONOTONIC);
        if (auto failed = SceneFile::Load("scenes/DayScene.json", engine.Scenes().ActiveScene())) {
            state.SkipWithError(("the world does not load: " + failed->message).c_str());
            Assets::Instance().SetRoots(Assets::DefaultRoots());
            return;
        }
        const double loadMs = (GameHarness::Seconds(CLOCK_MONOTONIC) - loadStart) * 1e3;
        CarController& car =
            CarAssembly::Build("Player Car", {100, CarAssembly::kRideHeight + 0.2f, -150});
        car.usePlayerInput = false;
        car.GetSceneObject().AddComponent<CheckTriggers>();
        SceneObject& eye = SceneObject::Create("Main Camera");
        eye.AddComponent<Camera>().isMain = true;
        eye.AddComponent<FollowCamera>().SetTarget(&car.GetSceneObject());

        size_t next = 0;
        int legs = 0;
        auto drive = [&] {
            const Transform& t = car.GetSceneObject().GetTransform();
            StuntDrive::CarPose pose{t.Position(), t.Forward(), car.SpeedKmh()};
            const Vector3& target = kLoop[next];
            const float dx = target.x - pose.position.x, dz = target.z - pose.position.z;
            if (dx * dx + dz * dz < 20 * 20) {
                next = (next + 1) % std::size(kLoop);
                ++legs;
            }
            StuntDrive::DriveInput in = StuntDrive::Pursue(pose, kLoop[next], kCruiseKmh);
            car.SetInput(DriverInput{in.throttle, in.brake, in.steer, 0, 0});
        };
        for (int i = 0; i < kWarmFrames; ++i) {
            drive();
            engine.StepFrames(1);
        }
        std::vector<double> seconds;
        seconds.reserve(kMostFrames);
        double total = 0;
        legs = 0;
        GameHarness::PerfControl("enable");
        for (int i = 0; i < kMostFrames && legs < kLapLegs; ++i) {
            const double start = GameHarness::Seconds(CLOCK_THREAD_CPUTIME_ID);
            drive();
            engine.StepFrames(1);
            const double s = GameHarness::Seconds(CLOCK_THREAD_CPUTIME_ID) - start;
            seconds.push_back(s);
            total += s;
        }
        GameHarness::PerfControl("disable");
        const Vector3 end = car.GetSceneObject().GetTransform().Position();
        Assets::Instance().SetRoots(Assets::DefaultRoots());
        Assets::Instance().Clear();

        const double frames = double(seconds.size());
        Figures f{total / frames * 1e6, GameHarness::Percentile(seconds, 50) * 1e6,
                  GameHarness::Percentile(seconds, 99) * 1e6, loadMs, legs};
        const Figures& before = figures[scale];
        // Every lap is the same drive: one that fell short counts against all.
        if (!lapMeansUs[scale].empty())
            f.legs = std::min(before.legs, legs);
        lapMeansUs[scale].push_back(f.meanUs);
        figures[scale] = f;
        state.SetIterationTime(total / frames);
        state.counters["median_us"] = f.medianUs;
        state.counters["p99_us"] = f.p99Us;
        state.counters["load_ms"] = f.loadMs;
        // How far round the loop the car got: a car that stalled would flatter the big worlds.
        state.counters["legs_driven"] = legs;
        state.counters["frames"] = frames;
        state.counters["end_x"] = end.x;
        state.counters["end_z"] = end.z;
        // What Bullet's per-step loops visit at the end of the lap, and what rests out of them.
        PhysicsWorld& world = PhysicsWorld::Of(engine);
        state.counters["in_bullet"] = world.Bullet().getNumCollisionObjects();
        state.counters["parked"] = double(world.ParkedCount());
        state.counters["awake"] = double(world.AwakeCount());
        state.counters["resting_in"] = double(world.RestingInWorldCount());
    }
}
BENCHMARK(BM_Scaling_Frame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(BenchReport::Repeat)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    BenchReport::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    BenchReport::Checks checks;
    for (int scale : {1, 10, 100}) {
        const std::string what = "legs of the lap driven, " + std::to_string(scale) + "x world";
        if (!figures.count(scale))
            checks.Missing(what, "BM_Scaling_Frame/scale:" + std::to_string(scale));
        else
            checks.AtLeast(what, figures[scale].legs, "legs",
                           Bound::Fixed(kLapLegs, "the whole lap"));
    }
    // Each world's laps ran interleaved with the others', so they share the same stretch of a
    // busy machine. Compared: the least lap of each, the least disturbed (as bench_physics
    // compares its steps); the median is printed beside it.
    auto median = [](std::vector<double> v) { return GameHarness::Percentile(std::move(v), 50); };
    auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto ratio = [&](int scale, const Bound& bound) {
        const std::string what = "frame cost, " + std::to_string(scale) + "x world / 1x world";
        if (lapMeansUs[1].empty() || lapMeansUs[scale].empty()) {
            checks.Missing(what, "BM_Scaling_Frame/scale:1 and /scale:" + std::to_string(scale));
            return;
        }
        const std::vector<double>& big = lapMeansUs[scale];
        const std::vector<double>& small = lapMeansUs[1];
        std::printf(
            "%dx world: %.2f us per frame, least of %zu laps (median %.2f); 1x world: %.2f "
            "(median %.2f); median / median %.3g\n",
            scale, least(big), big.size(), median(big), least(small), median(small),
            median(big) / median(small));
        checks.AtMost(what, least(big) / least(small), "times", bound);
    };
    ratio(10, Bound::Near(1.0, 0.25));
    ratio(100, Bound::Fixed(1.5, "the target"));
    benchmark::Shutdown();
    return checks.Finish();
}
