// The GL renderer drawing small scenes into an off-screen framebuffer, checked by pixels.
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlPrimitives.h"
#include "platform/render/gl/GlRenderTarget.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::GL;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const ImageData& image, int x, int yFromTop) {
    const size_t i = (size_t(yFromTop) * size_t(image.width) + size_t(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

class GlRendererTest : public TestSupport::EngineFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        context = TestSupport::GlTestContext::Make();
        if (!context.window)
            GTEST_SKIP() << context.whyNot;
        ASSERT_TRUE(renderer.Initialize(context.window->Profile()));
        ASSERT_TRUE(target.Create(kWidth, kHeight));
        box = renderer.CreateMesh(MakeBox());
        ASSERT_NE(box, 0u);
        frame.camera.position = {0, 1.5f, -5};
        frame.camera.rotation = Math::LookRotation(Vector3(0, -1.5f, 5));
        frame.environment.fog = false;
    }
    void TearDown() override {
        target.Destroy();
        renderer.Shutdown();
    }

    ImageData Draw() {
        target.Bind();
        renderer.Render(frame, kWidth, kHeight);
        ImageData image = GlRenderer::ReadPixels(kWidth, kHeight);
        GlRenderTarget::BindDefault();
        // SD_RENDER_TEST_DUMP=folder keeps every drawn picture for a look.
        if (const char* dir = std::getenv("SD_RENDER_TEST_DUMP")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            WritePng(std::string(dir) + "/" + info->name() + "-" + std::to_string(++drawn) + ".png",
                     image);
        }
        return image;
    }
    int drawn = 0;

    int ExpectShadowUnderARoof();

    void AddBox(const Vector3& at, Color color, float scale = 1.0f) {
        DrawItem item;
        item.mesh = box;
        item.surface.diffuse = color;
        item.model = glm::scale(glm::translate(Matrix4(1.0f), at), Vector3(scale));
        frame.items.push_back(item);
    }

    TestSupport::GlTestContext context;
    GlRenderer renderer;
    GlRenderTarget target;
    MeshHandle box = 0;
    RenderFrame frame;
};

TEST_F(GlRendererTest, DrawsSkyARedBoxAndALineOfText) {
    AddBox({0, 0, 0}, Color(1, 0, 0));
    FontAtlas fonts(renderer);
    ASSERT_FALSE(FontAtlas::DefaultFontPath().empty()) << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(fonts.Open(FontAtlas::DefaultFontPath()));
    // A dark strip along the bottom with white text on it.
    frame.ui.AddQuad(0, {0, 0}, {float(kWidth), 40}, {0, 0}, {1, 1}, Color(0, 0, 0));
    TextStyle style;
    style.pixelSize = 24;
    style.vertical = TextVAlign::Middle;
    fonts.AppendText(frame.ui, "Stunt Drive 123", {10, 0}, {float(kWidth), 40}, style);

    ImageData image = Draw();

    // Sky at the top: blue above red and green.
    Rgb sky = PixelAt(image, kWidth / 2, 5);
    EXPECT_GT(sky.b, sky.r + 40);
    EXPECT_GT(sky.b, 150);
    // The box in the middle: lit red.
    Rgb boxPixel = PixelAt(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(boxPixel.r, 120);
    EXPECT_LT(boxPixel.g, 40);
    EXPECT_LT(boxPixel.b, 40);
    // The text: bright pixels inside the strip, in a run about as wide as the measured string.
    const Vector2 size = fonts.Measure("Stunt Drive 123", 24);
    int bright = 0, minX = kWidth, maxX = 0;
    for (int y = kHeight - 40; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgb p = PixelAt(image, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                ++bright;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    EXPECT_GT(bright, 150);
    EXPECT_NEAR(minX, 10, 4);
    EXPECT_NEAR(maxX - minX, size.x, 6);
    EXPECT_EQ(GL::TakeGlError(), "");
}

TEST_F(GlRendererTest, BacksOfFacesAreCulled) {
    MeshHandle plane = renderer.CreateMesh(MakePlane(4));
    frame.environment.shadows = false;
    frame.drawSky = false;
    frame.clearColor = Color(0, 0, 0);
    DrawItem item;
    item.mesh = plane;
    item.surface.diffuse = Color(0, 1, 0);
    item.surface.unlit = true;
    frame.items.push_back(item);
    // From above the plane faces the camera; from below only its back is seen.
    EXPECT_GT(PixelAt(Draw(), kWidth / 2, kHeight / 2).g, 200);
    frame.camera.position = {0, -1.5f, -5};
    frame.camera.rotation = Math::LookRotation(Vector3(0, 1.5f, 5));
    EXPECT_LT(PixelAt(Draw(), kWidth / 2, kHeight / 2).g, 10);
}

// Both shadow maps, a GPU's (1024 texels, 24-bit depth) and a software rasteriser's (768, 16-bit),
// one after the other on one renderer: the map is made again when the settings change.
TEST_F(GlRendererTest, SunShadowFallsOnTheGround) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "software rasteriser's shadow map" : "GPU's shadow map");
        renderer.SetSettings(RenderSettings::ForDriver(software));
        frame = {};
        frame.environment.fog = false;
        EXPECT_EQ(ExpectShadowUnderARoof(), software ? 768 : 1024);
    }
}

// Returns the side of the shadow map the shadowed picture was drawn with.
int GlRendererTest::ExpectShadowUnderARoof() {
    MeshHandle ground = renderer.CreateMesh(MakePlane(40));
    frame.items.push_back({ground, {Color(0.8f, 0.8f, 0.8f)}, Matrix4(1.0f), true});
    // A tall box lit straight from above shades the ground right under it only.
    frame.environment.sunDirection = {0, -1, 0};
    frame.camera.position = {0, 12, -4};
    frame.camera.rotation = Math::LookRotation(Vector3(0, -1, 0.3f));
    frame.hasShadowFocus = true;
    DrawItem roof;
    roof.mesh = box;
    roof.surface.diffuse = Color(0.8f, 0.8f, 0.8f);
    roof.model = glm::scale(glm::translate(Matrix4(1.0f), Vector3(3, 5, 0)), Vector3(2, 0.2f, 2));
    frame.items.push_back(roof);
    ImageData lit = Draw();
    const int mapSize = renderer.LastStats().shadowMapSize;
    frame.environment.shadows = false;
    ImageData unshadowed = Draw();
    // Somewhere under the roof the shadowed picture is darker than the unshadowed one.
    int darker = 0;
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            if (PixelAt(unshadowed, x, y).r - PixelAt(lit, x, y).r > 40)
                ++darker;
        }
    }
    EXPECT_GT(darker, 20);
    // Open ground far from the roof is the same either way, all over (no speckles of shadow
    // where the map's depth is too coarse for the ground it holds).
    for (int x = 4; x < 60; x += 4) {
        for (int y = 20; y < kHeight - 20; y += 20)
            EXPECT_NEAR(PixelAt(lit, x, y).r, PixelAt(unshadowed, x, y).r, 3) << x << ", " << y;
    }
    renderer.DestroyMesh(ground);
    return mapSize;
}

TEST_F(GlRendererTest, BatchesByMeshAndTextureWhateverTheColours) {
    frame.drawSky = false;
    frame.environment.shadows = false;
    const Color colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int i = 0; i < 40; ++i)
        AddBox({float(i % 8) - 4, 0, float(i / 8)}, colors[i % 4], 0.5f);
    // Behind the camera: culled.
    AddBox({0, 0, -50}, colors[0]);
    Draw();
    EXPECT_EQ(renderer.LastStats().drawCalls, 1);
    EXPECT_EQ(renderer.LastStats().instances, 40);
    EXPECT_EQ(renderer.LastStats().culled, 1);
    EXPECT_EQ(renderer.LastStats().triangles, 40 * 12);
}

// A tiled surface repeats its texture every so many metres of the object as scaled: a stretched
// box shows as many stripes as it is long, while the mesh's own coordinates show one, and the
// two are drawn in separate calls though they share mesh and texture.
TEST_F(GlRendererTest, ATiledSurfaceRepeatsItsTextureByTheMetre) {
    frame.drawSky = false;
    frame.environment.shadows = false;
    frame.clearColor = Color(1, 0, 0);
    ImageData stripe{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x)
            std::fill_n(&stripe.rgba[size_t(y * 16 + x) * 4], 3, uint8_t(0));
    }
    const TextureHandle texture = renderer.CreateTexture(stripe);
    // Stripes along the middle row of the box's front face: dark-to-light changes.
    auto stripes = [&](float tileMetres) {
        frame.items.clear();
        DrawItem item;
        item.mesh = box;
        item.surface = {Color::White(), texture, true, tileMetres};
        item.model = glm::scale(Matrix4(1.0f), Vector3(4, 1, 1));
        frame.items.push_back(item);
        ImageData image = Draw();
        int changes = 0;
        bool light = false;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = PixelAt(image, x, kHeight / 2);
            if (p.g > 50 && p.g < 200)
                continue;  // a blended edge
            const bool now = p.g >= 200;
            changes += (now && !light) ? 1 : 0;
            light = now;
        }
        return changes;
    };
    EXPECT_EQ(stripes(0), 1);
    EXPECT_EQ(stripes(0.5f), 8);
    frame.items.push_back(frame.items.back());
    frame.items.back().surface.tileMetres = 0;
    Draw();
    EXPECT_EQ(renderer.LastStats().drawCalls, 2);
}

TEST_F(GlRendererTest, UnknownHandlesAreSkippedAndLoggedOnce) {
    frame.drawSky = false;
    DrawItem item;
    item.mesh = 999;
    frame.items.push_back(item);
    frame.items.push_back(item);
    Draw();
    Draw();
    EXPECT_EQ(renderer.LastStats().instances, 0);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "mesh 999 is unknown"), 1);
    EXPECT_EQ(renderer.CreateMesh(MeshData{}), 0u);
    MeshData broken = MakeBox();
    broken.indices.push_back(500);
    EXPECT_EQ(renderer.CreateMesh(broken), 0u);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "points past its 24 vertices"));
}

}  // namespace

namespace {

// Past the fog's end a surface takes the fog colour exactly (the sky's horizon colour, so the
// world fades into the sky); before its start it keeps its own; a glowing one cuts through.
TEST_F(GlRendererTest, FogReachesItsColourAtItsEndAndGlowCutsThroughIt) {
    frame.drawSky = false;
    frame.clearColor = Color(0, 0, 0);
    frame.environment.shadows = false;
    frame.environment.fog = true;
    frame.environment.fogColor = Color(0.5f, 0.4f, 0.3f);  // below the tone map's knee
    frame.environment.fogStart = 20;
    frame.environment.fogEnd = 60;
    frame.environment.sunDirection = {0, 0, 1};  // behind the camera: no warm haze ahead
    frame.camera.position = {0, 0, 0};
    frame.camera.rotation = Math::LookRotation(Vector3(0, 0, 1));
    frame.camera.farClip = 500;
    struct Case {
        float distance, glow;
        Rgb low, high;  // inclusive bounds per channel
    };
    const Case cases[] = {
        {10, 0, {228, 0, 0}, {236, 5, 5}},         // before the fog: its own red, tone mapped
        {80, 0, {126, 100, 74}, {130, 104, 78}},   // past the end: the fog colour
        {300, 0, {126, 100, 74}, {130, 104, 78}},  // and stays it
        {80, 1, {160, 0, 0}, {255, 90, 70}},       // a glowing one still reads red
    };
    for (const Case& c : cases) {
        frame.items.clear();
        DrawItem item;
        item.mesh = box;
        item.surface.diffuse = Color(1, 0, 0);
        item.surface.unlit = true;
        item.surface.glow = c.glow;
        item.model = glm::scale(glm::translate(Matrix4(1.0f), Vector3(0, 0, c.distance)),
                                Vector3(c.distance * 0.2f));
        frame.items.push_back(item);
        const Rgb p = PixelAt(Draw(), kWidth / 2, kHeight / 2);
        SCOPED_TRACE("distance " + std::to_string(c.distance) + ", glow " + std::to_string(c.glow));
        EXPECT_GE(p.r, c.low.r);
        EXPECT_LE(p.r, c.high.r);
        EXPECT_GE(p.g, c.low.g);
        EXPECT_LE(p.g, c.high.g);
        EXPECT_GE(p.b, c.low.b);
        EXPECT_LE(p.b, c.high.b);
    }
}

// Counts pixels of a mid-grey (128) shape on black that are neither: the smoothed edge.
int InBetweenPixels(const ImageData& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int r = PixelAt(image, x, y).r;
            count += r > 10 && r < 118;
        }
    }
    return count;
}

// A multisampled target smooths a slanted edge once resolved; a plain one leaves it stepped.
// (Colours up to the tone map's knee come out as they are.)
// Asking for more samples than the driver has gets what it has, never a broken target.
TEST_F(GlRendererTest, MultisampledTargetsSmoothEdgesAndTakeWhatTheDriverOffers) {
    frame.drawSky = false;
    frame.clearColor = Color(0, 0, 0);
    frame.environment.shadows = false;
    frame.environment.fog = false;
    DrawItem item;
    item.mesh = box;
    item.surface.diffuse = Color(0.5f, 0.5f, 0.5f);
    item.surface.unlit = true;
    item.model = glm::rotate(Matrix4(1.0f), 0.4f, Vector3(0, 0, 1));
    frame.items.push_back(item);
    const int plain = InBetweenPixels(Draw());
    EXPECT_EQ(plain, 0);
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most < 4)
        GTEST_SKIP() << "the driver offers " << most << " samples";
    for (int asked : {4, 1024}) {
        ASSERT_TRUE(target.Create(kWidth, kHeight, asked));
        EXPECT_EQ(target.Samples(), std::min(asked, int(most)));
        target.Bind();
        renderer.Render(frame, kWidth, kHeight);
        target.Resolve();
        const ImageData image = GlRenderer::ReadPixels(kWidth, kHeight);
        GlRenderTarget::BindDefault();
        EXPECT_GT(InBetweenPixels(image), 100) << asked << " samples asked";
        EXPECT_NEAR(PixelAt(image, kWidth / 2, kHeight / 2).r, 128, 1);
    }
    EXPECT_EQ(GL::TakeGlError(), "");
}

// A window asking for more samples than any driver has still opens: without multisampling,
// saying so, or with what the driver gives. (A software rasteriser never asks: see SdlWindow.)
TEST_F(GlRendererTest, AWindowRefusedItsSamplesOpensWithout) {
    WindowConfig config;
    config.width = config.height = 64;
    config.hidden = true;
    config.vsync = false;
    config.samples = 1024;
    SdlWindow window;
    ASSERT_TRUE(window.Open(config)) << window.LastError();
    EXPECT_LT(window.Samples(), 1024);
    if (window.Samples() == 0) {
        EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "1024x multisampling was refused") ||
                    LogCapture().Contains(LogLevel::Info, "software rasteriser"));
    }
    window.Close();
    context.window->MakeCurrent();
}

// Phones and browsers have OpenGL ES 3.0: every shader builds there too and a lit, shadowed,
// fogged frame with particles draws without a GL error.
TEST_F(GlRendererTest, EveryShaderBuildsAndDrawsUnderOpenGlEs) {
    WindowConfig config;
    config.width = config.height = 64;
    config.hidden = true;
    config.vsync = false;
    config.esOnly = true;
    SdlWindow window;
    if (!window.Open(config)) {
        context.window->MakeCurrent();
        GTEST_SKIP() << "no OpenGL ES context here: " << window.LastError();
    }
    {
        GlRenderer es;
        ASSERT_TRUE(es.Initialize(GlProfile::Es30));
        GlRenderTarget esTarget;
        ASSERT_TRUE(esTarget.Create(kWidth, kHeight, 4));
        RenderFrame f = frame;
        f.items.clear();
        f.environment.fog = true;
        f.environment.fogStart = 3;
        f.hasShadowFocus = true;
        DrawItem item;
        item.mesh = es.CreateMesh(MakeBox());
        item.surface.gloss = 1;
        f.items.push_back(item);
        // Every kind of surface, near and past the fog's start, under the sun's shadow and
        // under cone lights: each program is built on first use.
        for (int kind = 0; kind < 4; ++kind) {
            for (float z : {2.0f, 30.0f}) {
                DrawItem other = item;
                other.model = glm::translate(Matrix4(1.0f), Vector3(float(kind) - 1.5f, 0, z));
                other.surface.unlit = kind == 0;
                other.surface.gloss = kind == 1 ? 0.0f : 0.5f;
                other.surface.waves = kind == 3;
                f.items.push_back(other);
            }
        }
        f.particles.push_back({{0, 1, 0}, 0.5f, Color(1, 1, 1, 0.5f)});
        esTarget.Bind();
        for (int spots : {0, 1, 3}) {
            f.spotLights.assign(size_t(spots), SpotLight{{0, 2, -2}, {0, -0.5f, 1}});
            es.Render(f, kWidth, kHeight);
        }
        esTarget.Resolve();
        const Rgb p = PixelAt(GlRenderer::ReadPixels(kWidth, kHeight), kWidth / 2, kHeight / 2);
        GlRenderTarget::BindDefault();
        EXPECT_GT(p.r, 100);
        EXPECT_EQ(GL::TakeGlError(), "");
        EXPECT_FALSE(LogCapture().Contains(LogLevel::Error, "[gl] shader"));
        esTarget.Destroy();
        es.Shutdown();
    }
    window.Close();
    context.window->MakeCurrent();
}

}  // namespace

namespace {

// The software rasterisers are told apart by name, and the renderer takes their settings.
TEST(RenderSettingsTest, ASoftwareRasteriserGetsTheCheaperSettings) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRendererName(c.name), c.software) << c.name;
    const RenderSettings gpu = RenderSettings::ForDriver(false);
    const RenderSettings cpu = RenderSettings::ForDriver(true);
    EXPECT_EQ(gpu.shadowTaps, 4);
    EXPECT_EQ(gpu.glossFloor, 0.0f);
    EXPECT_EQ(gpu.shadowSize, 1024);
    EXPECT_FALSE(gpu.shadowDepth16);
    EXPECT_EQ(gpu.flushBatches, 0);
    EXPECT_EQ(cpu.shadowTaps, 1);
    EXPECT_EQ(cpu.shadowSize, 768);
    EXPECT_TRUE(cpu.shadowDepth16);
    EXPECT_GT(cpu.flushBatches, 0);
    EXPECT_GT(cpu.cullPixels, gpu.cullPixels);
    EXPECT_GT(cpu.glossFloor, 0.1f);
}

TEST_F(GlRendererTest, TheDriverChoosesTheSettings) {
    EXPECT_EQ(renderer.Settings(), RenderSettings::ForDriver(IsSoftwareRasteriser()));
}

// Far away a mesh is drawn in its coarser version, and what spans less than a pixel is not
// drawn at all (a box of 0.87 m radius spans 180 / distance pixels here).
TEST_F(GlRendererTest, FarItemsAreDrawnCoarserAndTinyOnesNotAtAll) {
    frame.drawSky = false;
    frame.environment.shadows = false;
    RenderSettings settings;
    settings.cullPixels = 1.0f;
    renderer.SetSettings(settings);
    MeshData coarse = MakeBox();
    coarse.indices.resize(6 * 3);
    const MeshHandle lower = renderer.CreateMesh(coarse);
    renderer.SetLowDetail(box, lower, 24.0f);
    frame.camera.position = {0, 0, 0};
    frame.camera.rotation = Math::LookRotation(Vector3(0, 0, 1));
    frame.camera.farClip = 1000;
    const struct {
        float distance;
        int64_t triangles;
        int lowDetail, culled;
    } cases[] = {{4, 12, 0, 0}, {20, 6, 1, 0}, {400, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.distance) + " m");
        frame.items.clear();
        AddBox({0, 0, c.distance}, Color(1, 0, 0));
        Draw();
        EXPECT_EQ(renderer.LastStats().triangles, c.triangles);
        EXPECT_EQ(renderer.LastStats().lowDetail, c.lowDetail);
        EXPECT_EQ(renderer.LastStats().culled, c.culled);
    }
    // Once the coarse mesh is gone, the full one is drawn again.
    renderer.DestroyMesh(lower);
    frame.items.clear();
    AddBox({0, 0, 20}, Color(1, 0, 0));
    Draw();
    EXPECT_EQ(renderer.LastStats().triangles, 12);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "is unknown or destroyed"), 0);
}

// The shadow map takes its casters from the sun's box, not from the view: a roof out of the
// picture still shades the ground in it, and a box far outside the sun's box is not drawn there.
TEST_F(GlRendererTest, ACasterOutOfViewShadesTheGroundInView) {
    MeshHandle ground = renderer.CreateMesh(MakePlane(40));
    frame.drawSky = false;
    frame.environment.sunDirection = glm::normalize(Vector3(1, -1, 0));
    frame.camera.position = {0, 10, 0};
    frame.camera.rotation = Math::LookRotation(Vector3(0, -1, 0.01f));
    frame.hasShadowFocus = true;
    frame.items.push_back({ground, {Color(0.8f, 0.8f, 0.8f)}, Matrix4(1.0f), true});
    const ImageData open = Draw();
    // 8 m up and 12 m to the side: out of the picture; its shadow falls 8 m over, at x = -4.
    DrawItem roof;
    roof.mesh = box;
    roof.surface.diffuse = Color(0.8f, 0.8f, 0.8f);
    roof.model = glm::scale(glm::translate(Matrix4(1.0f), Vector3(-12, 8, 0)), Vector3(3, 0.2f, 3));
    frame.items.push_back(roof);
    roof.model = glm::translate(Matrix4(1.0f), Vector3(500, 1, 0));
    frame.items.push_back(roof);
    const ImageData shaded = Draw();
    EXPECT_EQ(renderer.LastStats().instances, 1) << "only the ground is in view";
    EXPECT_EQ(renderer.LastStats().shadowCasters, 2) << "the ground and the roof";
    int darker = 0;
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2)
            darker += PixelAt(open, x, y).r - PixelAt(shaded, x, y).r > 40;
    }
    EXPECT_GT(darker, 100);
}

// Cone lights light the ground they point at, however many there are (the programs for up to
// two and up to four), and leave the ground outside their reach as it was.
TEST_F(GlRendererTest, ConeLightsLightWhatTheyReach) {
    MeshHandle ground = renderer.CreateMesh(MakePlane(40));
    frame.drawSky = false;
    frame.environment.shadows = false;
    frame.environment.sunIntensity = 0;
    frame.environment.ambient = frame.environment.groundAmbient = Color(0.1f, 0.1f, 0.1f);
    frame.camera.position = {0, 12, 0};
    frame.camera.rotation = Math::LookRotation(Vector3(0, -1, 0.01f));
    frame.items.push_back({ground, {Color(0.8f, 0.8f, 0.8f)}, Matrix4(1.0f), true});
    const int dark = PixelAt(Draw(), kWidth / 2, kHeight / 2).r;
    for (int count : {1, 3}) {
        SCOPED_TRACE(std::to_string(count) + " cone lights");
        frame.spotLights.clear();
        for (int i = 0; i < count; ++i) {
            SpotLight s;
            s.position = {float(i) * 4.0f, 3, 0};  // the first over the middle of the picture
            s.direction = {0, -1, 0};
            s.range = 10;
            frame.spotLights.push_back(s);
        }
        const ImageData image = Draw();
        EXPECT_GT(PixelAt(image, kWidth / 2, kHeight / 2).r, dark + 60);
        EXPECT_NEAR(PixelAt(image, 2, 2).r, dark, 3) << "a corner out of every cone's reach";
    }
}

// Water's waves break the sun's highlight into glints: the same glossy plane seen towards the
// sun's reflection shows far more variation with waves than without, and they move in time.
TEST_F(GlRendererTest, WaterBreaksTheSunsHighlightIntoGlints) {
    MeshHandle plane = renderer.CreateMesh(MakePlane(60));
    frame.drawSky = false;
    frame.environment.shadows = false;
    frame.environment.sunDirection = glm::normalize(Vector3(0, -0.35f, -1));
    frame.camera.position = {0, 3, -12};
    frame.camera.rotation = Math::LookRotation(Vector3(0, -3, 12));
    DrawItem water{plane, {Color(0.1f, 0.25f, 0.35f)}, Matrix4(1.0f), false};
    water.surface.gloss = 0.9f;
    frame.items.push_back(water);
    // How much the picture changes from one row to the next over the water: a smooth
    // highlight changes little, glints a lot.
    auto ripple = [&](const ImageData& image) {
        int sum = 0;
        for (int y = kHeight / 2; y + 2 < kHeight; y += 2) {
            for (int x = 0; x < kWidth; x += 2)
                sum += std::abs(PixelAt(image, x, y).g - PixelAt(image, x, y + 2).g);
        }
        return sum;
    };
    const int calm = ripple(Draw());
    frame.items.back().surface.waves = true;
    const ImageData waves = Draw();
    EXPECT_GT(ripple(waves), calm * 3 / 2);
    frame.waveTime = 1.5f;
    const ImageData later = Draw();
    int moved = 0;
    for (int y = kHeight / 2; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2)
            moved += std::abs(PixelAt(later, x, y).g - PixelAt(waves, x, y).g) > 10;
    }
    EXPECT_GT(moved, 100);
}

}  // namespace
