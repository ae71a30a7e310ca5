// The desktop renderer at 1280 x 720: a scene of 2,000 instanced boxes in 20 distinct materials
// (five colours on each of four textures) on a ground plane, lit by the sun with shadows, under a
// full-screen UI (a backdrop panel, 40 images with radial and bar fills, 12 texts). Drawn through
// the scene layer and the UI layer as the game draws, into an off-screen framebuffer; runs where
// a GL context can be made (Xvfb, or SDL's offscreen driver). Reports frames per second (every
// frame is read back, so the software rasteriser's time counts), the renderer's CPU time per
// frame (inside GlRenderer::Render) and the draw calls per frame.
//
// BM_RenderWorld draws the shipped open world (content/scenes/DayScene.json) at 1280 x 720 from
// a fixed camera path at a chase camera's height: along the ring road's south straight, up the
// avenue through downtown and down a street past the lake. It reports the frame time's median
// and 99th percentile (read-back included), draw calls and triangles per frame.
// SD_BENCH_WORLD_CONTENT=DIR draws the world of another content folder (searched first).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/stuntdrive/ContentTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneFile.h"
#include "platform/sdl/OffscreenCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBoxes = 2000;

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
        if (!camera->Open(kWidth, kHeight, error))
            camera.reset();
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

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
        drawCalls = stats.drawCalls;
        instances = stats.instances;
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["render_cpu_ms"] = cpuMs / frames;
    state.counters["draw_calls"] = drawCalls;
    state.counters["instances"] = instances;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The camera path: legs of (from, to), each walked in equal steps, looking along the leg.
struct Leg {
    Vector3 from, to;
};
const Leg kWorldPath[] = {{{-480, 3, -526}, {480, 3, -526}},
                          {{104, 3, -480}, {104, 3, 480}},
                          {{480, 3, 354}, {-480, 3, 354}}};
constexpr int kStepsPerLeg = 80;

void BM_RenderWorld(benchmark::State& state) {
    EngineConfig config;
    config.logToStderr = false;
    Engine engine(config);
    StuntDrive::RegisterContentTypes();
    if (const char* dir = std::getenv("SD_BENCH_WORLD_CONTENT")) {
        std::vector<std::string> roots = Assets::DefaultRoots();
        roots.insert(roots.begin(), dir);
        Assets::Instance().SetRoots(roots);
    }
    if (auto error = SceneFile::Load("scenes/DayScene.json", engine.Scenes().ActiveScene())) {
        state.SkipWithError((error->file + ": " + error->message).c_str());
        return;
    }
    SceneObject& eye = SceneObject::Create("Bench camera");
    Camera& lens = eye.AddComponent<Camera>();
    lens.farClip = 3200;
    engine.StepFrames(1);
    OffscreenCamera camera(engine);
    std::string why;
    if (!camera.Open(kWidth, kHeight, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int steps = int(std::size(kWorldPath)) * kStepsPerLeg;
    auto pose = [&](int frame) {
        const Leg& leg = kWorldPath[(frame / kStepsPerLeg) % std::size(kWorldPath)];
        const float t = float(frame % kStepsPerLeg) / kStepsPerLeg;
        const Vector3 at = leg.from + (leg.to - leg.from) * t;
        eye.GetTransform().SetPosition(at);
        eye.GetTransform().LookAt(at + glm::normalize(leg.to - leg.from) * 20.0f -
                                  Vector3(0, 2, 0));
    };
    pose(0);
    camera.Take();  // uploads meshes and textures before timing
    std::vector<double> ms;
    double drawCalls = 0, triangles = 0;
    int frame = 0;
    for (auto _ : state) {
        pose(frame++ % steps);
        const auto start = std::chrono::steady_clock::now();
        camera.Take();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        const GL::RenderStats& stats = camera.Drawer().LastStats();
        drawCalls += stats.drawCalls;
        triangles += double(stats.triangles);
    }
    std::sort(ms.begin(), ms.end());
    const double frames = double(ms.size());
    state.counters["frame_ms_median"] = ms[ms.size() / 2];
    state.counters["frame_ms_p99"] = ms[std::min(ms.size() - 1, size_t(frames * 0.99))];
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["triangles"] = triangles / frames;
}
BENCHMARK(BM_RenderWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
