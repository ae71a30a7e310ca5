// The scene layer drawing mesh renderers from the main camera, checked by pixels.
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Spinner.h"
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

// A material's "_Glossiness" and "_Emission" reach the drawn surface: a box in deep shadow
// (the sun behind it) shows its colour only where the material says it glows. So do "_Waves"
// and "_Ground".
TEST_F(SceneLayerTest, AMaterialsGlossAndEmissionReachTheSurface) {
    Light::AllLive().front()->GetTransform().SetEulerAngles({0, 180, 0});  // lights the back
    auto material = std::make_shared<Material>();
    material->SetMainColor(Color(0.1f, 0.7f, 0.1f));
    material->SetFloat("_Glossiness", 0.6f);
    renderer->SetSharedMaterial(material);
    const float dark = Centre().y;
    ASSERT_FALSE(drawer->LastFrame().items.empty());
    EXPECT_FLOAT_EQ(drawer->LastFrame().items.back().surface.gloss, 0.6f);
    material->SetFloat("_Emission", 1.0f);
    EXPECT_GT(Centre().y, dark + 60) << "a glowing face shines without the sun";
    EXPECT_FLOAT_EQ(drawer->LastFrame().items.back().surface.glow, 1.0f);
    EXPECT_FALSE(drawer->LastFrame().items.back().surface.waves);
    material->SetFloat("_Waves", 1.0f);
    Seconds(0.5);
    Centre();
    EXPECT_TRUE(drawer->LastFrame().items.back().surface.waves) << "water";
    EXPECT_FALSE(drawer->LastFrame().items.back().surface.ground);
    material->SetFloat("_Ground", 1.0f);
    Centre();
    EXPECT_TRUE(drawer->LastFrame().items.back().surface.ground);
    EXPECT_GT(drawer->LastFrame().waveTime, 0.4f) << "its waves move with the game's time";
}

// A built-in round mesh goes up with its coarser versions: far away the sphere is drawn in one
// of them, with the same colour.
TEST_F(SceneLayerTest, ARoundMeshFarAwayIsDrawnCoarser) {
    renderer->mesh = MeshFactory::Builtin("Sphere");
    renderer->GetSceneObject().GetTransform().SetLocalScale(Vector3(3));
    auto material = std::make_shared<Material>();
    material->SetMainColor(Color(0, 0, 1));
    renderer->SetSharedMaterial(material);
    const struct {
        float z;
        int lowDetail;
    } cases[] = {{0, 0}, {60, 1}};
    for (const auto& c : cases) {
        renderer->GetSceneObject().GetTransform().SetPosition({0, 0, c.z});
        EXPECT_GT(Centre().z, 60) << "at " << c.z;
        EXPECT_EQ(drawer->LastStats().lowDetail, c.lowDetail) << "at " << c.z;
    }
    EXPECT_LT(drawer->LastStats().triangles, int64_t(renderer->mesh->TriangleCount()));
}

TEST_F(SceneLayerTest, ASpinnerTurnsItsChildrenAsDrawnAndLeavesTheirTransforms) {
    // The box hangs 3 m to the side of a spinning pivot, out of the picture; a quarter turn
    // brings it onto the line of sight.
    SceneObject& pivot = SceneObject::Create("Pivot");
    auto& spinner = pivot.AddComponent<Spinner>();
    spinner.secondsPerTurn = 4;
    SceneObject& box = renderer->GetSceneObject();
    box.SetParent(&pivot);
    box.GetTransform().SetLocalPosition({3, 0, 0});
    const Vector3 sky = Centre();
    Seconds(1.0);
    const Vector3 turned = Centre();
    EXPECT_GT(glm::distance(turned, sky), 30) << "the box is drawn in the middle";
    EXPECT_EQ(box.GetTransform().Position(), Vector3(3, 0, 0));
    spinner.SetEnabled(false);
    EXPECT_LT(glm::distance(Centre(), sky), 1) << "a disabled spinner draws no turn";
}

// What is drawn is found once and kept while the trees keep their shape: every change to them
// after a frame has been drawn still shows in the next one.
TEST_F(SceneLayerTest, WhatIsDrawnFollowsChangesToTheTreesAfterAFrame) {
    auto items = [&] {
        Centre();
        return drawer->LastFrame().items.size();
    };
    ASSERT_EQ(items(), 1u);
    SceneObject& extra = SceneObject::Create("Extra");
    EXPECT_EQ(items(), 1u);
    auto& added = extra.AddComponent<MeshRenderer>();
    added.mesh = MeshFactory::Builtin("Box");
    EXPECT_EQ(items(), 2u) << "a renderer added to an object already there";
    DestroyImmediate(added);
    EXPECT_EQ(items(), 1u) << "a renderer removed";
    extra.AddComponent<MeshRenderer>().mesh = MeshFactory::Builtin("Box");
    EXPECT_EQ(items(), 2u);
    DestroyImmediate(extra);
    EXPECT_EQ(items(), 1u) << "an object destroyed";
    SceneObject& inactive = SceneObject::Create("Off");
    inactive.SetActive(false);
    inactive.AddComponent<MeshRenderer>().mesh = MeshFactory::Builtin("Box");
    EXPECT_EQ(items(), 1u);
    inactive.SetActive(true);
    EXPECT_EQ(items(), 2u) << "an object turned on";
    DestroyImmediate(inactive);

    // Moved under a spinning pivot after it was drawn: turned with it, in the middle now.
    SceneObject& pivot = SceneObject::Create("Pivot");
    pivot.AddComponent<Spinner>().secondsPerTurn = 4;
    const Vector3 box = Centre();
    SceneObject& moved = renderer->GetSceneObject();
    moved.SetParent(&pivot);
    moved.GetTransform().SetLocalPosition({3, 0, 0});
    const Vector3 sky = Centre();
    EXPECT_GT(glm::distance(box, sky), 30) << "moved out of the picture";
    Seconds(1.0);
    EXPECT_LT(glm::distance(Centre(), box), 30) << "turned onto the line of sight";
}

// The drawn matrix is the one the object would have with the turn in its local rotation, under
// a turned parent and with a scale that is not the same on every axis.
class SpinnerTest : public TestSupport::EngineFixture {};

TEST_F(SpinnerTest, TheDrawnTurnIsTheTurnOfTheLocalRotation) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.GetTransform().SetEulerAngles({10, 30, 0});
    parent.GetTransform().SetLocalScale({2, 1, 1});
    SceneObject& o = SceneObject::Create("Coin");
    o.SetParent(&parent);
    o.GetTransform().SetLocalPosition({1, 2, 3});
    o.GetTransform().SetLocalEulerAngles({0, 0, 20});
    o.GetTransform().SetLocalScale({3, 0.5f, 1});
    auto& spinner = o.AddComponent<Spinner>();
    spinner.secondsPerTurn = 2;
    Frames(1);
    spinner.Restart(1.0);
    const double now = 1.25;  // an eighth of a turn on
    EXPECT_NEAR(spinner.DegreesAt(now), 45, 1e-3);
    const Matrix4 drawn =
        spinner.Drawn(o.GetTransform().LocalToWorldMatrix(), o.GetTransform().LocalScale(), now);
    o.GetTransform().SetLocalRotation(o.GetTransform().LocalRotation() *
                                      Math::AngleAxis(45, Math::Up));
    const Matrix4 expected = o.GetTransform().LocalToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(drawn[c][r], expected[c][r], 1e-4) << c << "," << r;
    // Loops, and no turn without a period or an axis.
    EXPECT_NEAR(spinner.DegreesAt(now + 2), 45, 1e-3);
    spinner.secondsPerTurn = 0;
    EXPECT_EQ(spinner.DegreesAt(now), 0);
    spinner.secondsPerTurn = 2;
    spinner.axis = {0, 0, 0};
    EXPECT_EQ(spinner.TurnAt(now), Quaternion(1, 0, 0, 0));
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
