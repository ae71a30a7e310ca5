// The frame drawer's redraw on change: a frame that would draw the picture already drawn is not
// drawn again, and a UI that covers the window in an opaque colour hides the scene under it.
#include <gtest/gtest.h>

#include <functional>

#include "GlTestContext.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlRenderTarget.h"
#include "platform/sdl/FrameDrawer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::GL;

namespace {

class FrameSkipTest : public TestSupport::EngineFixture {
protected:
    static constexpr int kSize = 96;

    void SetUp() override {
        context = TestSupport::GlTestContext::Make();
        if (!context.window)
            GTEST_SKIP() << context.whyNot;
        drawer = std::make_unique<FrameDrawer>(E());
        ASSERT_TRUE(drawer->Initialize(context.window->Profile()));
        ASSERT_TRUE(target.Create(kSize * 2, kSize * 2));
        camera = &SceneObject::Create("Camera");
        camera->AddComponent<Camera>().clearColor = Color(0, 0, 0);
        camera->GetTransform().SetPosition({0, 0, -4});
        SceneObject::Create("Sun").AddComponent<Light>();
        box = &SceneObject::Create("Box");
        box->AddComponent<MeshRenderer>().mesh = MeshFactory::Builtin("Box");
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& o = SceneObject::Create("Panel", &canvas);
        panelRect = &o.AddComponent<RectTransform>();
        panelRect->SetSizeDelta({200, 200});  // a corner badge, the scene shows round it
        panel = &o.AddComponent<Image>();
        panel->SetColor(Color(0, 0, 1));
        E().StepFrames(1);
    }
    void TearDown() override {
        target.Destroy();
        drawer.reset();
    }

    bool DrawIfChanged(int size = kSize) {
        target.Bind();
        const bool drew = drawer->DrawIfChanged(size, size, 1.0f);
        GlRenderTarget::BindDefault();
        return drew;
    }
    // Blue where the panel is, read from the last picture's centre.
    bool CentreIsPanel() {
        target.Bind();
        ImageData image = GlRenderer::ReadPixels(kSize, kSize);
        GlRenderTarget::BindDefault();
        const size_t i = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return image.rgba[i] < 30 && image.rgba[i + 1] < 30 && image.rgba[i + 2] > 200;
    }

    TestSupport::GlTestContext context;
    std::unique_ptr<FrameDrawer> drawer;
    GlRenderTarget target;
    SceneObject* camera = nullptr;
    SceneObject* box = nullptr;
    RectTransform* panelRect = nullptr;
    Image* panel = nullptr;
};

}  // namespace

TEST_F(FrameSkipTest, OnlyAFrameThatDiffersIsDrawnAgain) {
    struct Case {
        const char* name;
        std::function<void()> change;
        int size;
        bool drawn;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, kSize, false},
        {"the box moved",
         [&] {
             box->GetTransform().SetPosition({0.1f, 0, 0});
         },
         kSize, true},
        {"the camera turned",
         [&] {
             camera->GetTransform().SetEulerAngles({0, 2, 0});
         },
         kSize, true},
        {"the panel changed colour", [&] { panel->SetColor(Color(0, 0.5f, 1)); }, kSize, true},
        {"a texture was made",
         [&] {
             drawer->Renderer().CreateTexture({1, 1, {9, 9, 9, 255}});
         },
         kSize, true},
        {"the window grew", [] {}, kSize * 2, true},
        {"a second went by (the clouds drift)", [&] { Seconds(1); }, kSize * 2, true},
        {"the camera went", [&] { Destroy(*camera); }, kSize * 2, true},
        {"seconds went by with no camera to see the sky", [&] { Seconds(2.5); }, kSize * 2,
         false},
    };
    ASSERT_TRUE(DrawIfChanged());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        E().StepFrames(1);
        EXPECT_EQ(DrawIfChanged(c.size), c.drawn);
        EXPECT_FALSE(DrawIfChanged(c.size)) << "drawn twice";
    }
}

TEST_F(FrameSkipTest, AnOpaquePanelOverTheWholeWindowHidesTheSceneAndItsChanges) {
    panelRect->SetSizeDelta({5000, 5000});
    E().StepFrames(1);
    ASSERT_TRUE(DrawIfChanged());
    EXPECT_TRUE(CentreIsPanel());
    EXPECT_TRUE(drawer->LastFrame().items.empty());
    box->GetTransform().SetPosition({0.2f, 0.1f, 0});
    camera->GetTransform().SetEulerAngles({0, 3, 0});
    E().StepFrames(1);
    EXPECT_FALSE(DrawIfChanged()) << "a change under the cover was drawn";
    // Seconds go by behind a menu: the clouds' clock moves on, but no sky is drawn.
    Seconds(2.5);
    EXPECT_FALSE(DrawIfChanged()) << "the hidden sky's clock redrew the cover";

    // See-through, the scene shows again, and so do its changes.
    panel->SetColor(Color(0, 0, 1, 0.5f));
    E().StepFrames(1);
    EXPECT_TRUE(DrawIfChanged());
    EXPECT_FALSE(drawer->LastFrame().items.empty());
    box->GetTransform().SetPosition({0, 0, 0});
    E().StepFrames(1);
    EXPECT_TRUE(DrawIfChanged());
}
