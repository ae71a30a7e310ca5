// The scene layer drawing mesh renderers from the main camera, checked by pixels.
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlRenderTarget.h"
#include "platform/sdl/FrameDrawer.h"
#include "platform/sdl/GamepadRumble.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::GL;

namespace {

class SceneLayerTest : public TestSupport::EngineFixture {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        context = TestSupport::GlTestContext::Make();
        if (!context.window)
            GTEST_SKIP() << context.whyNot;
        drawer = std::make_unique<FrameDrawer>(E());
        ASSERT_TRUE(drawer->Initialize(context.window->Profile()));
        ASSERT_TRUE(target.Create(kSize, kSize));
        SceneObject& cam = SceneObject::Create("Camera");
        cam.AddComponent<Camera>().clearColor = Color(0, 0, 0);
        cam.GetTransform().SetPosition({0, 0, -4});
        SceneObject& sun = SceneObject::Create("Sun");
        sun.AddComponent<Light>();
        sun.GetTransform().SetEulerAngles({0, 0, 0});  // shining along +Z, onto the box's face
        SceneObject& box = SceneObject::Create("Box");
        renderer = &box.AddComponent<MeshRenderer>();
        renderer->mesh = MeshFactory::Builtin("Box");
    }
    void TearDown() override {
        target.Destroy();
        drawer.reset();
    }

    // The colour in the middle of the picture.
    Vector3 Centre() {
        target.Bind();
        drawer->Draw(kSize, kSize, 1.0f);
        ImageData image = GlRenderer::ReadPixels(kSize, kSize);
        GlRenderTarget::BindDefault();
        const size_t i = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    TestSupport::GlTestContext context;
    std::unique_ptr<FrameDrawer> drawer;
    GlRenderTarget target;
    MeshRenderer* renderer = nullptr;
};

TEST_F(SceneLayerTest, DrawsTheMaterialsDiffuseColourUntilTheRendererIsDisabled) {
    auto material = std::make_shared<Material>();
    material->SetMainColor(Color(0, 0, 1));
    renderer->SetSharedMaterial(material);
    Vector3 c = Centre();
    EXPECT_GT(c.z, 100) << "the main colour when there is no diffuse colour";
    EXPECT_LT(c.x, 60);
    // A car's paint: "_DiffuseColor" on the renderer's own copy, the shared one untouched.
    renderer->GetMaterial()->SetColor("_DiffuseColor", Color(1, 0, 0));
    c = Centre();
    EXPECT_GT(c.x, 100);
    EXPECT_LT(c.z, 60);
    EXPECT_FALSE(material->HasColor("_DiffuseColor"));
    renderer->SetEnabled(false);
    c = Centre();
    EXPECT_LT(c.x, c.z) << "a disabled renderer draws nothing: the sky shows";
    renderer->SetEnabled(true);
    renderer->GetSceneObject().SetActive(false);
    c = Centre();
    EXPECT_LT(c.x, c.z) << "nor does one on an inactive object";
}

TEST(GamepadRumbleTest, EachFeedbackFeelsDifferent) {
    const RumblePattern soft = GamepadRumble::PatternFor(HapticFeedback::SoftImpact);
    const RumblePattern success = GamepadRumble::PatternFor(HapticFeedback::Success);
    const RumblePattern failure = GamepadRumble::PatternFor(HapticFeedback::Failure);
    EXPECT_LT(soft.milliseconds, success.milliseconds);
    EXPECT_LT(success.milliseconds, failure.milliseconds);
    EXPECT_LT(soft.low, success.low);
    EXPECT_LT(success.low, failure.low);
}

}  // namespace
