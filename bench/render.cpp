// The desktop renderer at 1280 x 720: a scene of 2,000 instanced boxes in 20 distinct materials
// (five colours on each of four textures) on a ground plane, lit by the sun with shadows, under a
// full-screen UI (a backdrop panel, 40 images with radial and bar fills, 12 texts). Drawn through
// the scene layer and the UI layer as the game draws, into an off-screen framebuffer; runs where
// a GL context can be made (Xvfb, or SDL's offscreen driver). Reports frames per second (every
// frame is read back, so the software rasteriser's time counts), the renderer's CPU time per
// frame (inside GlRenderer::Render) and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/BenchReport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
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
                      BenchReport::Bound::Near(13, 0.25));
        checks.AtMost("renderer time per frame", renderCpuMs, "ms",
                      BenchReport::Bound::Near(12, 2.0));
    }
    benchmark::Shutdown();
    return checks.Finish();
}
