// The desktop renderer at 1280 x 720, two ways.
//
// BM_RenderOpenWorld: the shipped open world (the Day Scene, with the gameplay scene's garage
// and cars) seen from a fixed camera path, a loop of 240 poses at a car's camera height round
// four streets of the city, one pose per frame, the game's UI off. Reports the time of each
// frame (drawn and read back, so the software rasteriser's whole work counts): median and 99th
// percentile, frames per second at the median, the CPU time of a frame over all threads (steadier
// than the wall time on a busy machine), and the draw calls and triangles of a frame; the
// checks after the run hold the median to 60 frames per second and the calls and triangles to
// what the culling leaves. The software rasteriser runs on 4 threads (LP_NUM_THREADS, unless
// set), as on a machine of 4 cores. The car steps aside so the sun's shadow map follows the
// camera, as it follows the car in front of the camera in the game.
//
// BM_RenderFrame: a scene of 2,000 instanced boxes in 20 distinct materials
// (five colours on each of four textures) on a ground plane, lit by the sun with shadows, under a
// full-screen UI (a backdrop panel, 40 images with radial and bar fills, 12 texts). Drawn through
// the scene layer and the UI layer as the game draws, into an off-screen framebuffer; runs where
// a GL context can be made (Xvfb, or SDL's offscreen driver). Reports frames per second (every
// frame is read back, so the software rasteriser's time counts), the renderer's CPU time per
// frame (inside GlRenderer::Render) and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "apps/stuntdrive/ContentTypes.h"
#include "bench/BenchReport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneIndex.h"
#include "platform/sdl/OffscreenCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

using namespace Platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBoxes = 2000;
// Frames are drawn as the game's window draws them on the software rasteriser: without
// multisampling (SdlWindow leaves it off there). SD_BENCH_RENDER_SAMPLES=4 times the
// multisampled pictures of the off-screen camera instead.
const int kSamples =
    std::getenv("SD_BENCH_RENDER_SAMPLES") ? std::atoi(std::getenv("SD_BENCH_RENDER_SAMPLES")) : 0;

std::shared_ptr<Texture> Checker(int seed) {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool dark = ((x / (4 + seed * 2)) + (y / (4 + seed * 2))) % 2;
            uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = dark ? 150 : 255;
            p[3] = 255;
        }
    }
    return std::make_shared<Texture>(64, 64, std::move(rgba));
}

void BuildScene() {
    SceneObject& cam = SceneObject::Create("Camera");
    cam.AddComponent<Camera>();
    cam.GetTransform().SetPosition({0, 18, -40});
    cam.GetTransform().LookAt({0, 0, 10});
    SceneObject& sun = SceneObject::Create("Sun");
    Light& light = sun.AddComponent<Light>();
    light.shadows = true;
    sun.GetTransform().SetEulerAngles({50, 30, 0});

    auto box = MeshFactory::Builtin("Box");
    auto ground = std::make_shared<Mesh>(MeshFactory::Plane(200, 4));
    SceneObject& g = SceneObject::Create("Ground");
    g.AddComponent<MeshRenderer>().mesh = ground;
    std::vector<std::shared_ptr<Material>> materials;
    for (int t = 0; t < 4; ++t) {
        auto texture = Checker(t);
        for (int c = 0; c < 5; ++c) {
            auto m = std::make_shared<Material>();
            m->SetColor("_DiffuseColor", Color(0.3f + 0.15f * float(c), 0.9f - 0.2f * float(t),
                                               0.4f + 0.1f * float(c + t), 1.0f));
            m->SetMainTexture(texture);
            materials.push_back(m);
        }
    }
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject& o = SceneObject::Create("Box");
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = box;
        r.SetSharedMaterial(materials[size_t(i) % materials.size()]);
        const int x = i % 50, z = i / 50;
        o.GetTransform().SetPosition(
            {float(x - 25) * 2.0f, 0.5f + float((x * 7 + z * 3) % 5) * 0.4f, float(z) * 2.0f});
    }
}

void BuildUi() {
    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto panel = [&](Vector2 pos, Vector2 size, Color color) -> Image& {
        SceneObject& o = SceneObject::Create("Panel", &canvas);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(pos);
        rect.SetSizeDelta(size);
        Image& image = o.AddComponent<Image>();
        image.SetColor(color);
        return image;
    };
    panel({0, 0}, {1920, 1080}, Color(0.1f, 0.1f, 0.2f, 0.25f));
    for (int i = 0; i < 40; ++i) {
        Image& image = panel({float(i % 10) * 180 - 810, float(i / 10) * 200 - 300}, {140, 140},
                             Color(1, 0.8f, 0.2f, 0.9f));
        image.SetType(ImageType::Filled);
        image.SetFillMethod(i % 2 ? FillMethod::Radial360 : FillMethod::Horizontal);
        image.SetFillAmount(0.3f + 0.015f * float(i));
    }
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = SceneObject::Create("Label", &canvas);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition({float(i % 3) * 600 - 600, 480 - float(i / 3) * 60});
        rect.SetSizeDelta({560, 50});
        Text& text = o.AddComponent<Text>();
        text.SetText("Cash 123456  Speed 88 km/h");
        text.SetFontSize(36);
    }
}

struct Fixture {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenCamera> camera;
    std::string error;

    Fixture() {
        EngineConfig config;
        config.logToStderr = false;
        engine = std::make_unique<Engine>(config);
        BuildScene();
        BuildUi();
        engine->StepFrames(1);
        camera = std::make_unique<OffscreenCamera>(*engine);
        if (!camera->Open(kWidth, kHeight, error, {}, kSamples))
            camera.reset();
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

double renderCpuMs = 0;  // the last run's, for the checks
int renderDrawCalls = 0;

void BM_RenderFrame(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.camera) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    f.camera->Take();  // uploads meshes, textures and glyphs before timing
    double cpuMs = 0;
    int drawCalls = 0, instances = 0;
    for (auto _ : state) {
        f.camera->Take();
        const GL::RenderStats& stats = f.camera->Drawer().LastStats();
        cpuMs += stats.cpuMilliseconds;
        drawCalls = renderDrawCalls = stats.drawCalls;
        instances = stats.instances;
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["render_cpu_ms"] = renderCpuMs = cpuMs / frames;
    state.counters["draw_calls"] = drawCalls;
    state.counters["instances"] = instances;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// --- the open world
// -------------------------------------------------------------------------------

constexpr int kPathPoses = 240;

// Pose `i` of the loop: round the block between streets x = -150 and 350, z = -150 and 350, at
// 4 m, looking 25 m ahead along the street and a little down.
void PathPose(int i, Vector3& position, Vector3& lookAt) {
    const Vector2 corners[4] = {{-150, -150}, {350, -150}, {350, 350}, {-150, 350}};
    const int perLeg = kPathPoses / 4;
    const int leg = (i / perLeg) % 4;
    const float t = float(i % perLeg) / float(perLeg);
    const Vector2 a = corners[leg], b = corners[(leg + 1) % 4];
    const Vector2 p = a + (b - a) * t;
    const Vector2 dir = glm::normalize(b - a);
    position = Vector3(p.x, 4.0f, p.y);
    lookAt = Vector3(p.x + dir.x * 25.0f, 1.0f, p.y + dir.y * 25.0f);
}

struct WorldFixture {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenCamera> camera;
    std::string error;

    WorldFixture() {
        ::setenv("LP_NUM_THREADS", "4", 0);
        EngineConfig config;
        config.logToStderr = false;
        engine = std::make_unique<Engine>(config);
        StuntDrive::RegisterContentTypes();
        if (auto e = SceneFile::Load("scenes/Gameplay.json", engine->Scenes().ActiveScene())) {
            error = e->file + ": " + e->message;
            return;
        }
        std::string why;
        auto index = SceneIndex::Read(SceneIndex::kPath, why);
        if (!index) {
            error = why;
            return;
        }
        index->RegisterWith(engine->Scenes());
        if (!engine->Scenes().LoadSceneNow("Day Scene", LoadSceneMode::Additive)) {
            error = "the Day Scene did not load";
            return;
        }
        engine->StepSeconds(1.0);
        if (SceneObject* canvas = engine->Scenes().FindObject("Canvas"))
            canvas->SetActive(false);
        if (Camera* main = Camera::Main()) {
            if (auto* follow = main->GetComponent<FollowCamera>())
                follow->SetEnabled(false);
        }
        // The car waits at the spawn, away from the path; without it the sun's shadow map
        // follows the camera (a square in front of it), as it follows the car in front of the
        // camera in the game, so each frame draws and samples the shadows of what is seen.
        if (CarController* car = VehicleRegistry::Of(*engine).ActivePlayerVehicle())
            car->GetSceneObject().SetActive(false);
        camera = std::make_unique<OffscreenCamera>(*engine);
        if (!camera->Open(kWidth, kHeight, error, {}, kSamples))
            camera.reset();
    }
    void Pose(int i) {
        Camera* main = Camera::Main();
        if (!main)
            return;
        Vector3 at, look;
        PathPose(i, at, look);
        main->GetTransform().SetPosition(at);
        main->GetTransform().LookAt(look);
    }
};

// CPU time of the whole process, every thread (the rasteriser's among them), in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Figures of the last open-world run, for the checks after the run.
double worldMedianMs = 0;
double worldDrawCalls = 0, worldTriangles = 0;

void BM_RenderOpenWorld(benchmark::State& state) {
    static WorldFixture f;
    if (!f.camera) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (int i = 0; i < kPathPoses; i += 8) {  // uploads every mesh and texture on the way
        f.Pose(i);
        f.camera->Take();
    }
    // SD_BENCH_RENDER_PICTURES=DIR: the loop's four corners as pictures, to see what is timed.
    if (const char* dir = std::getenv("SD_BENCH_RENDER_PICTURES")) {
        for (int leg = 0; leg < 4; ++leg) {
            f.Pose(leg * kPathPoses / 4);
            std::string why;
            f.camera->Capture(std::string(dir) + "/open-world-" + std::to_string(leg) + ".png",
                              why);
        }
    }
    std::vector<double> ms;
    int64_t triangles = 0;
    int drawCalls = 0;
    int pose = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        f.Pose(pose++ % kPathPoses);
        const auto start = std::chrono::steady_clock::now();
        f.camera->Take();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        const GL::RenderStats& stats = f.camera->Drawer().LastStats();
        triangles = std::max(triangles, stats.triangles);
        drawCalls = std::max(drawCalls, stats.drawCalls);
    }
    const double cpuPerFrame = (ProcessCpuMs() - cpuStart) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    worldMedianMs = median;
    worldDrawCalls = drawCalls;
    worldTriangles = double(triangles);
    state.counters["frame_ms_median"] = median;
    state.counters["frame_ms_p99"] = p99;
    state.counters["fps_at_median"] = 1000.0 / median;
    state.counters["cpu_ms_all_threads"] = cpuPerFrame;
    state.counters["draw_calls_max"] = drawCalls;
    state.counters["triangles_max"] = double(triangles);
}
// At least the whole loop once, every pose.
BENCHMARK(BM_RenderOpenWorld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kPathPoses * 2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    BenchReport::Checks checks;
    if (renderCpuMs <= 0) {
        checks.Missing("draw calls per frame", "BM_RenderFrame (a GL context)");
        checks.Missing("renderer time per frame", "BM_RenderFrame (a GL context)");
    } else {
        // The calls are the same on every machine; the time waits on the software rasteriser's
        // threads, which a busy machine slows by whole multiples.
        checks.AtMost("draw calls per frame", renderDrawCalls, "calls",
                      BenchReport::Bound::Near(14, 0.25));
        checks.AtMost("renderer time per frame", renderCpuMs, "ms",
                      BenchReport::Bound::Near(6, 1.0));
    }
    if (worldMedianMs <= 0) {
        checks.Missing("open world frame time (median, 4 rasteriser threads)",
                       "BM_RenderOpenWorld (a GL context)");
        checks.Missing("open world draw calls (most in a frame)", "BM_RenderOpenWorld");
        checks.Missing("open world triangles (most in a frame)", "BM_RenderOpenWorld");
    } else {
        checks.AtMost("open world frame time (median, 4 rasteriser threads)", worldMedianMs, "ms",
                      BenchReport::Bound::Fixed(1000.0 / 60.0, "60 frames per second"));
        // What is submitted is the same on every machine: these hold the culling, the coarser
        // meshes far away and the batching to what they were (the hills' domes come in a few
        // cuts, each its own batch: some more calls for far fewer pixels under the ground).
        checks.AtMost("open world draw calls (most in a frame)", worldDrawCalls, "calls",
                      BenchReport::Bound::Near(118, 0.15));
        checks.AtMost("open world triangles (most in a frame)", worldTriangles, "triangles",
                      BenchReport::Bound::Near(37400, 0.15));
    }
    benchmark::Shutdown();
    return checks.Finish();
}
