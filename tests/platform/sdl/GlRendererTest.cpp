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

TEST_F(GlRendererTest, SunShadowFallsOnTheGround) {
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
    // Open ground far from the roof is the same either way.
    EXPECT_NEAR(PixelAt(lit, 10, kHeight / 2).r, PixelAt(unshadowed, 10, kHeight / 2).r, 3);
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
