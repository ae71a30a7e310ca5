// The UI canvases and the ad network's screen drawn by the frame drawer, checked by pixels.
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/gl/GlRenderTarget.h"
#include "platform/sdl/FrameDrawer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::GL;

namespace {

struct Rgb {
    int r, g, b;
};

// A black background instead of the sky, so the UI's colours read plainly.
class BlackBackground : public RenderContributor {
public:
    // With the sky off, pixels that no panel covers stay black, so a test can read a channel near
    // 0 as "nothing drawn here".
    void Contribute(RenderFrame& frame, RenderContext&) override {
        frame.drawSky = false;
        frame.clearColor = Color(0, 0, 0);
    }
};

class UiDrawingTest : public TestSupport::EngineFixture {
protected:
    // 16:9, so the 1920 x 1080 canvas is scaled by 1/6.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    // A reference member can only be bound in the initialiser list, so the canvas is made here and
    // not in SetUp. The base fixture is constructed before it.
    UiDrawingTest() : canvasObject(SceneObject::Create("Canvas")) {
        canvasObject.AddComponent<Canvas>();
    }

    void SetUp() override {
        context = TestSupport::GlTestContext::Make();
        // A skip here leaves the drawer null and the target not created, and TearDown still runs,
        // so it has to cope with both.
        if (!context.window)
            GTEST_SKIP() << context.whyNot;
        drawer = std::make_unique<FrameDrawer>(E());
        ASSERT_TRUE(drawer->Initialize(context.window->Profile()));
        drawer->AddContributor(background);
        ASSERT_TRUE(target.Create(kWidth, kHeight));
    }
    void TearDown() override {
        // The target and the drawer go first, while the context's window is still open: that
        // member is destroyed only with the fixture.
        target.Destroy();
        drawer.reset();
    }

    // A panel of canvas size `size` centred at canvas position `pos`.
    Image& Panel(const char* name, Vector2 pos, Vector2 size, Color color,
                 SceneObject* parent = nullptr) {
        // Without a parent the panel goes straight under the canvas. Panels become siblings in the
        // order of the calls, and that order decides which one covers the other.
        SceneObject& o = SceneObject::Create(name, parent ? parent : &canvasObject);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(pos);
        rect.SetSizeDelta(size);
        Image& image = o.AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    ImageData Draw() {
        // The target has to stay bound from the drawing until the pixels are read back; only then
        // is the default one restored.
        target.Bind();
        drawer->Draw(kWidth, kHeight, 1.0f);
        ImageData image = GlRenderer::ReadPixels(kWidth, kHeight);
        GlRenderTarget::BindDefault();
        // SD_RENDER_TEST_DUMP=folder keeps every drawn picture for a look.
        if (const char* dir = std::getenv("SD_RENDER_TEST_DUMP")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The counter tells apart the pictures of one test: the first from
            // TextIsDrawnInItsRectangle ends in "TextIsDrawnInItsRectangle-1.png". It advances
            // only while dumping.
            WritePng(std::string(dir) + "/" + info->name() + "-" + std::to_string(++drawn) + ".png",
                     image);
        }
        return image;
    }
    // The pixel at canvas position (x, y) (canvas units from the centre, y up).
    static Rgb At(const ImageData& image, float x, float y) {
        // Six canvas units make one pixel, and y is flipped because row 0 is the top: (-640, 390)
        // lands on column 53, row 25. Nothing checks the range, so the point must lie inside the
        // canvas.
        const int px = int(kWidth / 2 + x / 6), py = int(kHeight / 2 - y / 6);
        const size_t i = (size_t(py) * kWidth + size_t(px)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    int drawn = 0;
    SceneObject& canvasObject;
    TestSupport::GlTestContext context;
    std::unique_ptr<FrameDrawer> drawer;
    BlackBackground background;
    GlRenderTarget target;
};

TEST_F(UiDrawingTest, FillMethodsDrawOnlyTheirPart) {
    struct Case {
        const char* name;
        FillMethod method;
        // Its meaning depends on the method: 0 is left, bottom or top for horizontal, vertical and
        // radial fills, 1 is right or top, and 2 is the bottom of a radial one.
        int origin;
        bool clockwise;
        float amount;
        Vector2 filled, empty;  // sample points, canvas units from the panel's centre
    };
    // The panel is 600 x 600 at the centre; samples sit well inside a quarter.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.5f, {-150, 0}, {150, 0}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, {250, 0}, {-50, 0}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0, -150}, {0, 150}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.25f, {0, 250}, {0, -100}},
        {"radial clockwise from the top",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         {150, 150},
         {-150, 150}},
        {"radial anticlockwise from the top",
         FillMethod::Radial360,
         0,
         false,
         0.25f,
         {-150, 150},
         {150, 150}},
        {"radial from the bottom, most of it",
         FillMethod::Radial360,
         2,
         true,
         0.75f,
         {150, 150},
         {150, -150}},
    };
    // One image serves all the cases, so each pass sets all four fill settings and nothing carries
    // over. In the last case, three quarters clockwise from the bottom cover the left half and
    // then the top right, leaving only the bottom right empty.
    Image& image = Panel("Fill", {0, 0}, {600, 600}, Color(0, 1, 0));
    image.SetType(ImageType::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const ImageData shot = Draw();
        EXPECT_GT(At(shot, c.filled.x, c.filled.y).g, 200);
        EXPECT_LT(At(shot, c.empty.x, c.empty.y).g, 20);
    }
    image.SetFillAmount(0);
    EXPECT_LT(At(Draw(), 0, 0).g, 20) << "nothing at all at 0";
}

TEST_F(UiDrawingTest, LaterSiblingsDrawOnTopAndGroupsFadeTheirSubtree) {
    // Red spans x from -600 to 200 and blue from -200 to 600, so they overlap from -200 to 200: x
    // = 0 tests the order, x = -500 sees red alone.
    Image& red = Panel("Red", {-200, 0}, {800, 400}, Color(1, 0, 0));
    Panel("Blue", {200, 0}, {800, 400}, Color(0, 0, 1));
    ImageData shot = Draw();
    EXPECT_GT(At(shot, 0, 0).b, 200) << "the later sibling covers the overlap";
    red.GetSceneObject().SetAsLastSibling();
    shot = Draw();
    EXPECT_GT(At(shot, 0, 0).r, 200);
    EXPECT_LT(At(shot, 0, 0).b, 20);

    // At half alpha red gives 255 / 2, about 128, and lets half of what lies below through: black
    // at x = -500, blue at x = 0.
    red.GetSceneObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    shot = Draw();
    EXPECT_NEAR(At(shot, -500, 0).r, 128, 12) << "half of red over black";
    EXPECT_NEAR(At(shot, 0, 0).r, 128, 12);
    EXPECT_NEAR(At(shot, 0, 0).b, 128, 12) << "blue shows through where they overlap";
}

TEST_F(UiDrawingTest, TextIsDrawnInItsRectangle) {
    SceneObject& o = SceneObject::Create("Label", &canvasObject);
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchoredPosition({0, 300});
    rect.SetSizeDelta({1600, 300});
    Text& text = o.AddComponent<Text>();
    text.SetText("STUNT DRIVE");
    text.SetFontSize(200);
    text.SetColor(Color(1, 1, 0));
    const ImageData shot = Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
            // Yellow needs both red and green, so a pixel counts as text only when both reach half
            // strength; fainter glyph edges are passed over.
            if (shot.rgba[i] < 128 || shot.rgba[i + 1] < 128)
                continue;
            // The label is centred at 300 and 300 high; at 6 units a pixel its edges fall on rows
            // 90 - 75 = 15 and 90 - 25 = 65.
            const bool inRect = y >= 15 && y <= 65;  // 150..450 canvas units above the centre
            (inRect ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
    // "Default" names the same face, quietly.
    text.SetFont(FontHandle{"Default"});
    const ImageData named = Draw();
    // Every byte must match, so even a slight change of face, size or position would fail.
    EXPECT_EQ(named.rgba, shot.rgba);
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "font"), 0);
}

TEST_F(UiDrawingTest, TheConsentDialogDrawsOverTheGame) {
    // A full-canvas red menu gives a known bright colour, so any dimming or covering by the dialog
    // can be measured.
    Panel("Menu", {0, 0}, {1920, 1080}, Color(1, 0, 0));
    Ads::SimulatedAdNetwork::Options options;
    options.config.latencySeconds = 0.1;
    Ads::SimulatedAdNetwork::Install(E(), std::move(options));
    Ads::MobileAds::RaiseAdEventsOnMainThread(true);
    EXPECT_GT(At(Draw(), 0, 0).r, 200) << "nothing over the game yet";

    // The consent state is updated first and the form asked for afterwards. Each step gets 0.3 s,
    // three times the simulated latency, to be answered.
    Ads::ConsentInformation::Update({}, [](auto) {});
    Seconds(0.3);
    Ads::ConsentForm::LoadAndShowConsentFormIfRequired([](auto) {});
    Seconds(0.3);
    const ImageData shot = Draw();
    const Rgb dimmed = At(shot, -900, 0);  // outside the dialog's panel
    // 102 is 0.4 of 255: the menu's red still shows through, at two fifths of its strength.
    EXPECT_NEAR(dimmed.r, 102, 12);
    const Rgb panel = At(shot, -640, 390);
    // The menu has no green, so a strong green here can only come from the dialog.
    EXPECT_GT(panel.g, 230);
    const Rgb consent = At(shot, -500, -230);  // the first choice, in the accent colour
    EXPECT_GT(consent.b, 200);
    // Strong blue alone would also fit a white surface; the low red rules that out.
    EXPECT_LT(consent.r, 80);
}

}  // namespace
