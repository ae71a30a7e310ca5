/*
 * Drives the garage showroom components through real engine frames and checks what they leave on
 * scene objects, materials and the log. Tests prepare a scene, feed input or change parameters,
 * step frames, then read the result back, so a check usually covers everything since the last
 * step. The drag tests come in two groups: one swaps in a fake hit test to isolate the drag rules,
 * the other lets a camera ray decide what was pressed. Order matters within a test, because
 * rotations and log entries accumulate from one check to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/garage/CarColor.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/PointerHitTest.h"
#include "game/garage/PowerShow.h"
#include "game/garage/Rotation.h"
#include "game/garage/TouchRotateObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return Math::Angle(a, b);
}

// One frame at 60 Hz turns by speedRot / 60 degrees, about the axes the setting names.
TEST(RotationTest, EachAxisSettingTurnsAboutItsOwnAxesInItsSense) {
    using Axis = Rotation::RotationAxis;
    // One row per axis setting. The last row casts a number outside the enum to exercise the
    // fallback.
    struct Case {
        Axis axis;
        Vector3 euler;  // expected turn of one frame at speedRot 60
    };
    const Case cases[] = {
        {Axis::All, {1, 1, 1}},
        {Axis::X, {1, 0, 0}},
        {Axis::X_Inverse, {-1, 0, 0}},
        {Axis::Y, {0, 1, 0}},
        {Axis::Y_Inverse, {0, -1, 0}},
        {Axis::Z, {0, 0, 1}},
        {Axis::Z_Inverse, {0, 0, -1}},
        {static_cast<Axis>(42), {1, 1, 1}},  // unknown values turn as All
    };
    for (const Case& c : cases) {
        EngineConfig config;
        config.captureLog = true;
        config.logToStderr = false;
        // A fresh engine for each row keeps the previous row's turntable and elapsed time out of
        // the measurement.
        Engine engine(config);
        SceneObject& o = SceneObject::Create("Turntable");
        // Starting 30 degrees off makes the object's X and Z axes differ from the world's. From an
        // unrotated start, a turn about world axes would pass as well.
        const Quaternion start = Math::FromEuler({0, 30, 0});
        o.GetTransform().SetLocalRotation(start);
        auto& r = o.AddComponent<Rotation>();
        r.axis = c.axis;
        r.speedRot = 60;
        engine.StepFrames(1);
        // Multiplying the turn on the right applies it in the object's own frame. At speed 60 and
        // 60 Hz one frame is 60 / 60 = 1 degree.
        const Quaternion expected = start * Math::FromEuler(c.euler);
        EXPECT_LT(AngleBetween(o.GetTransform().LocalRotation(), expected), 0.01f)
            << "axis " << int(c.axis);
    }
}

class ShowroomTest : public TestSupport::EngineFixture {};

// At speed 90 a frame turns 90 / 60 = 1.5 degrees, so 60 frames give 90. At half time scale a
// frame turns 0.75, adding 45 for a total of 135.
TEST_F(ShowroomTest, RotationFollowsGameTimeAndStandsStillWhilePaused) {
    SceneObject& o = SceneObject::Create("Icon");
    auto& r = o.AddComponent<Rotation>();
    r.axis = Rotation::RotationAxis::Y;
    r.speedRot = 90;
    Frames(60);
    EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 90, 0.05f);

    Time::SetTimeScale(0);
    const Quaternion paused = o.GetTransform().LocalRotation();
    Frames(60);
    // Compared exactly, not within a tolerance: a paused frame must not touch the rotation even by
    // a rounding step.
    EXPECT_EQ(o.GetTransform().LocalRotation(), paused);

    Time::SetTimeScale(0.5f);  // slow motion turns at half the rate
    Frames(60);
    EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 135, 0.05f);
}

// Pins the values a component has before anything sets its fields. The components are built
// without a scene object, since only their fields are read.
TEST_F(ShowroomTest, RotationDefaultsTurnAllAxesSlowly) {
    Rotation r;
    EXPECT_EQ(r.axis, Rotation::RotationAxis::All);
    EXPECT_FLOAT_EQ(r.speedRot, 0.3f);
    EXPECT_FLOAT_EQ(TouchRotateObject().rotateSpeed, 5.0f);
}

TEST_F(ShowroomTest, ComponentsAndTheAxisEnumAreKnownToSceneFiles) {
    RegisterGarageTypes();
    // The second call checks that registering again leaves the lookups below working.
    RegisterGarageTypes();
    auto& registry = TypeRegistry::Instance();
    const TypeInfo* axis = registry.Find("RotationAxis");
    // Asserted rather than expected, because the next line dereferences the pointer and would
    // crash on null.
    ASSERT_NE(axis, nullptr);
    // Pins the number behind the name, so reordering the enum fails here.
    EXPECT_EQ(axis->EnumValue("Z_Inverse"), 6);
    ASSERT_NE(registry.Find("Rotation"), nullptr);
    EXPECT_EQ(registry.Find("Rotation")->FindField("axis")->type.Describe(), "enum RotationAxis");
    ASSERT_NE(registry.Find("TouchRotateObject"), nullptr);
    EXPECT_NE(registry.Find("TouchRotateObject")->FindField("rotateSpeed"), nullptr);
}

// Hits the objects it was told about, wherever the pointer is left of `edge` pixels.
class FakeHitTest : public PointerHitTest {
public:
    // Objects are matched by address, so a child of a listed object is not a hit unless it is
    // listed too.
    std::set<const SceneObject*> targets;
    // The comparison is strict and ignores y: x = 99 hits, x = 100 misses.
    float edge = 100;
    bool Hits(const SceneObject& target, const Vector2& pointer) override {
        return targets.count(&target) && pointer.x < edge;
    }
};

class TouchRotateTest : public TestSupport::EngineFixture {
protected:
    TouchRotateTest() {
        car = &SceneObject::Create("Car");
        car->GetTransform().SetPosition({3, 0.5f, -2});
        spin = &car->AddComponent<TouchRotateObject>();
        auto test = std::make_unique<FakeHitTest>();
        // The raw pointer is taken before the move, since `test` is empty afterwards. The engine's
        // service then owns the fake, and `hits` only lets tests adjust it.
        hits = test.get();
        hits->targets.insert(car);
        E().AddService<PointerHitTest>(std::move(test));
        Frames(1);
    }
    // One frame with the left button held (or not) at `x` and `dx` pixels of motion.
    void MouseFrame(bool held, float x, float dx) {
        InputState& in = E().GetInput();
        // Begins a new input frame before anything is set, so the last frame's motion is not
        // counted again: 20 then -10 pixels must act as 20 and -10, not as 20 and 10.
        in.BeginFrame();
        in.SetMousePosition({x, 50});
        // The constant 7 pixels of vertical motion is there to show up if the drag ever reacts to
        // it.
        in.AddMouseDelta({dx, 7});
        in.SetMouseButton(0, held);
        Frames(1);
    }
    // Angles are read back in the 0 to 360 range, so a turn of -10 degrees from rest shows as 350.
    float Yaw() const { return car->GetTransform().EulerAngles().y; }

    SceneObject* car = nullptr;
    TouchRotateObject* spin = nullptr;
    FakeHitTest* hits = nullptr;
};

TEST_F(TouchRotateTest, DragToTheRightTurnsCounterClockwiseFromAboveInPlace) {
    MouseFrame(true, 10, 0);   // press on the car
    MouseFrame(true, 30, 20);  // "Mouse X" 2 -> -10 degrees
    EXPECT_NEAR(Yaw(), 350, 0.01f);
    EXPECT_LT(car->GetTransform().Forward().x, 0) << "forward swings toward -X";
    MouseFrame(true, 20, -10);  // back by 5 degrees
    EXPECT_NEAR(Yaw(), 355, 0.01f);
    EXPECT_EQ(car->GetTransform().Position(), Vector3(3, 0.5f, -2));
}

// The car hangs under a stand tilted by 30 degrees, which separates its own up axis from the
// world's. 40 pixels make "Mouse X" 4, and times the rotate speed of 5 that is a 20 degree turn.
TEST_F(TouchRotateTest, ATiltedObjectTurnsAboutTheWorldVerticalNotItsOwnUp) {
    SceneObject& stand = SceneObject::Create("Stand");
    stand.GetTransform().SetRotation(Math::FromEuler({0, 0, 30}));
    car->SetParent(&stand, false);
    const Quaternion start = car->GetTransform().Rotation();
    MouseFrame(true, 10, 0);
    MouseFrame(true, 10, 40);  // -20 degrees
    // The turn stands on the left of `start`, which applies it about the world axis. On the right
    // it would turn about the car's tilted up.
    const Quaternion expected = Math::AngleAxis(-20, Math::Up) * start;
    EXPECT_LT(Math::Angle(car->GetTransform().Rotation(), expected), 0.01f);
}

TEST_F(TouchRotateTest, NoTurnWithoutHorizontalMovementOrOutsideADragOnTheObject) {
    const Quaternion start = car->GetTransform().Rotation();
    MouseFrame(true, 10, 0);
    MouseFrame(true, 10, 0);  // held still (vertical motion only)
    EXPECT_EQ(car->GetTransform().Rotation(), start);

    MouseFrame(false, 10, 30);  // released: moving the mouse does nothing
    EXPECT_EQ(car->GetTransform().Rotation(), start);

    // x = 500 lies beyond the fake's edge of 100, so the press misses. The next frame's x = 20
    // would hit, which shows that only the moment of pressing is tested.
    MouseFrame(true, 500, 0);  // a press beside the car ...
    MouseFrame(true, 20, 30);  // ... sliding onto it starts nothing
    EXPECT_EQ(car->GetTransform().Rotation(), start);
}

TEST_F(TouchRotateTest, ATouchThatBeganOnTheObjectDragsItByItsOwnMovementUntilItLifts) {
    // A touch screen moves no mouse: the finger's own movement turns the car, every move of the
    // frame counted.
    InputState& in = E().GetInput();
    in.BeginFrame();
    // Finger 7 lands at x = 10, inside the fake's edge, and so owns the drag from here on.
    in.SetTouch({7, {10, 50}, {0, 0}, TouchPhase::Began});
    Frames(1);
    in.BeginFrame();
    in.SetTouch({7, {20, 50}, {10, 0}, TouchPhase::Moved});
    // Two moves of 10 pixels arrive within one frame and must add up to 20, giving -10 degrees.
    // Keeping only the last one would give -5, read as 355.
    in.SetTouch({7, {30, 50}, {10, 0}, TouchPhase::Moved});
    Frames(1);
    EXPECT_NEAR(Yaw(), 350, 0.01f);
    // A second finger sliding elsewhere, or the mouse, does not turn it.
    in.BeginFrame();
    in.SetTouch({8, {500, 50}, {0, 0}, TouchPhase::Began});
    Frames(1);
    in.BeginFrame();
    in.SetTouch({8, {560, 50}, {60, 0}, TouchPhase::Moved});
    // Finger 7 is still down but has not moved, so the 60 pixels of finger 8 and the 20 of the
    // mouse must both be ignored.
    in.AddMouseDelta({20, 0});
    Frames(1);
    EXPECT_NEAR(Yaw(), 350, 0.01f);
    in.BeginFrame();
    in.EndTouch(7);
    Frames(1);
    in.BeginFrame();
    // Finger 8 is still down when finger 7 lifts, and it must not inherit the drag.
    in.SetTouch({8, {620, 50}, {60, 0}, TouchPhase::Moved});
    Frames(1);
    EXPECT_NEAR(Yaw(), 350, 0.01f) << "the drag ended with its finger";
}

TEST_F(TouchRotateTest, DeactivatingTheObjectEndsTheDrag) {
    MouseFrame(true, 10, 0);
    car->SetActive(false);
    Frames(1);
    car->SetActive(true);
    // With no targets left, the button still being held cannot start a new drag, so any turn below
    // could only come from the old one surviving. Its 20 pixels would then read as 350.
    hits->targets.clear();
    MouseFrame(true, 10, 20);  // still held, but the drag was forgotten
    EXPECT_NEAR(Yaw(), 0, 0.01f);
}

// Without a hit test of its own the drag asks the main camera: a camera at the origin looking
// along +Z, on a 1920 x 1080 screen, with the car 10 m ahead.
class CameraRayTest : public TestSupport::EngineFixture {
protected:
    CameraRayTest() {
        SceneObject::Create("Camera").AddComponent<Camera>();
        car = &SceneObject::Create("Car");
        car->GetTransform().SetPosition({0, 0, 10});
        car->AddComponent<BoxCollider>();
        spin = &car->AddComponent<TouchRotateObject>();
        Frames(1);
    }
    // Runs a whole drag in three frames: press at `at`, move by `dx`, release. The release frame
    // is needed so that the next call counts as a new press. Only the delta reports motion; the
    // pointer position stays at `at`.
    void Drag(Vector2 at, float dx) {
        InputState& in = E().GetInput();
        in.BeginFrame();
        in.SetMousePosition(at);
        in.SetMouseButton(0, true);
        Frames(1);
        in.BeginFrame();
        in.AddMouseDelta({dx, 0});
        Frames(1);
        in.BeginFrame();
        in.SetMouseButton(0, false);
        Frames(1);
    }
    float Yaw() const { return car->GetTransform().EulerAngles().y; }
    SceneObject* car = nullptr;
    TouchRotateObject* spin = nullptr;
};

TEST_F(CameraRayTest, APressOnTheCarSeenByTheMainCameraStartsTheDrag) {
    Drag({960, 540}, 20);  // the screen centre looks straight at the car
    EXPECT_NEAR(Yaw(), 350, 0.01f);
    // Rotation carries over from the first drag, so an unchanged 350 means this press missed; a
    // hit would have given 340.
    Drag({40, 1000}, 20);  // top-left corner: open sky
    EXPECT_NEAR(Yaw(), 350, 0.01f);
}

TEST_F(CameraRayTest, CollidersBelowTheCarCountAndSomethingInFrontBlocks) {
    car->GetTransform().SetPosition({30, 0, 10});  // out of view; its wheel stays in view
    SceneObject& wheel = SceneObject::Create("Wheel", car);
    // Placed in world space after parenting, which leaves the wheel 30 units to the side of the
    // car's centre. A hit on it must still turn the car, which carries the component.
    wheel.GetTransform().SetPosition({0, 0, 10});
    wheel.AddComponent<BoxCollider>();
    Frames(1);
    Drag({960, 540}, 20);
    EXPECT_NEAR(Yaw(), 350, 0.01f);

    SceneObject& wall = SceneObject::Create("Wall");
    wall.GetTransform().SetPosition({0, 0, 5});
    wall.AddComponent<BoxCollider>();
    Frames(1);
    Drag({960, 540}, 20);
    EXPECT_NEAR(Yaw(), 350, 0.01f) << "the wall takes the press";
}

TEST_F(ShowroomTest, WithoutAnyCameraAPressTurnsNothing) {
    SceneObject& car = SceneObject::Create("Car");
    car.AddComponent<BoxCollider>();
    car.AddComponent<TouchRotateObject>();
    // The button goes down in the first frame and stays down with motion in the next two, so a
    // drag that had wrongly started would have frames in which to turn the car.
    for (int i = 0; i < 3; ++i) {
        InputState& in = E().GetInput();
        in.BeginFrame();
        in.SetMouseButton(0, true);
        in.AddMouseDelta({20, 0});
        Frames(1);
    }
    EXPECT_EQ(car.GetTransform().Rotation(), Quaternion(1, 0, 0, 0));
}

// A car (created inactive so its fields are set before it wakes) with `parts` body renderers
// sharing one material asset.
class CarColorTest : public TestSupport::EngineFixture {
protected:
    // Returns with the car still inactive, so the caller can inspect or change it and must
    // activate it to trigger the colouring. `textures` may be at most 8, the size of the palette.
    // Each call points `car` at a new object and leaves earlier cars in the scene.
    CarColor& MakeCar(int parts, int textures) {
        car = &SceneObject::Create("Car");
        car->SetActive(false);
        auto& color = car->AddComponent<CarColor>();
        for (int i = 0; i < parts; ++i) {
            auto& part =
                SceneObject::Create("Body" + std::to_string(i), car).AddComponent<MeshRenderer>();
            part.SetSharedMaterial(shared);
            color.carBody.push_back(&part);
        }
        color.carTexture.assign(palette.begin(), palette.begin() + textures);
        return color;
    }
    // The tests compare textures by pointer, so what counts is that these are eight separate
    // objects.
    CarColorTest() {
        for (int i = 0; i < 8; ++i)
            palette.push_back(Texture::Solid(1, 1, Color(float(i) / 8, 0, 0, 1)));
    }
    std::vector<std::shared_ptr<Texture>> palette;
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    SceneObject* car = nullptr;
};

TEST_F(CarColorTest, OneTextureIsAlwaysTheOneAppliedToEveryPartsOwnMaterial) {
    // With a single texture every pick must land on index 0; repeating it gives a pick outside the
    // list several chances to show.
    for (int run = 0; run < 5; ++run) {
        CarColor& color = MakeCar(2, 1);
        car->SetActive(true);
        for (auto& part : color.carBody) {
            EXPECT_TRUE(part->HasMaterialInstance());
            EXPECT_EQ(part->DrawMaterial()->MainTexture(), color.carTexture[0]);
        }
    }
    // All cars share this asset, so a texture written to it would appear on every other car as
    // well.
    EXPECT_EQ(shared->MainTexture(), nullptr) << "the material asset is left alone";
}

TEST_F(CarColorTest, EachCarDrawsOneTextureForAllItsPartsAndCarsDiffer) {
    std::set<const Texture*> seen;
    for (int run = 0; run < 40; ++run) {
        CarColor& color = MakeCar(3, 8);
        car->SetActive(true);
        const auto chosen = color.carBody[0]->DrawMaterial()->MainTexture();
        // Without this, parts that had all been left untextured would agree on null and pass the
        // comparison below.
        ASSERT_NE(chosen, nullptr);
        for (auto& part : color.carBody)
            EXPECT_EQ(part->DrawMaterial()->MainTexture(), chosen);
        seen.insert(chosen.get());
    }
    // The choice is random, so the bound is loose. With even, independent picks, forty cars
    // showing four textures or fewer has a chance below 70 / 2^40, under one in ten billion.
    EXPECT_GT(seen.size(), 4u) << "forty cars should wear most of eight textures";
}

// The empty car goes first, while the log has no errors yet. The second car has a part but nothing
// to put on it: it must log one error naming the field and leave the part on the shared material.
TEST_F(CarColorTest, NoPartsDoNothingAndPartsWithoutTexturesAreReported) {
    MakeCar(0, 0);
    car->SetActive(true);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, ""), 0);

    CarColor& color = MakeCar(1, 0);
    car->SetActive(true);
    EXPECT_FALSE(color.carBody[0]->HasMaterialInstance());
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "carTexture"), 1);
}

class PowerShowTest : public TestSupport::EngineFixture {};

// Each effect is on exactly while its "SuperPower<n>" parameter is; a parameter the animator does
// not list is off, and hiding the car switches every effect off.
TEST_F(PowerShowTest, EffectsFollowTheirPowerParameters) {
    SceneObject& car = SceneObject::Create("Car");
    auto& animator = car.AddComponent<Animator>();
    // The third parameter is left out on purpose: three effects follow, so "Smoke" looks for a
    // "SuperPower3" that is not listed.
    animator.parameters = {{"SuperPower1", false}, {"SuperPower2", false}};
    auto& show = car.AddComponent<PowerShow>();
    std::vector<SceneObject*> fx;
    for (const char* name : {"Nitro", "Turbo", "Smoke"}) {
        fx.push_back(&SceneObject::Create(name, &car));
        // Position in the list decides the parameter: index 0 follows "SuperPower1", index 1
        // "SuperPower2", and so on.
        show.effects.emplace_back(fx.back());
    }
    // Gives one digit per effect in list order, so "010" means only "Turbo" is on. It reads each
    // effect's own active flag, not whether its parent is visible.
    auto shown = [&] {
        std::string s;
        for (SceneObject* o : fx)
            s += o->ActiveSelf() ? '1' : '0';
        return s;
    };
    Frames(1);
    EXPECT_EQ(shown(), "000");
    animator.SetBool("SuperPower2", true);
    Frames(1);
    EXPECT_EQ(shown(), "010");
    animator.SetBool("SuperPower1", true);
    animator.SetBool("SuperPower2", false);
    Frames(1);
    EXPECT_EQ(shown(), "100");
    car.SetActive(false);
    // No frame runs in between, so the effects must be switched off during the deactivation
    // itself. Their own flags must change, as hiding the parent alone would still read "100".
    EXPECT_EQ(shown(), "000");
    car.SetActive(true);
    Frames(1);
    EXPECT_EQ(shown(), "100") << "still on when the car comes back";
    // Polling the unlisted "SuperPower3" must not log a warning.
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, ""), 0);

    // The `animator` reference dangles after this call and must not be used again.
    DestroyImmediate(animator);
    Frames(2);
    // Two frames pass without an Animator but one error is expected, so the report must not repeat
    // every frame.
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "an Animator is missing"), 1);

    // An Animator put on the car later is the one followed from then on.
    auto& later = car.AddComponent<Animator>();
    later.parameters = {{"SuperPower3", true}};
    Frames(1);
    EXPECT_EQ(shown(), "001");
}

}  // namespace
