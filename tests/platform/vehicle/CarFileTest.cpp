// A car written as scene-file data: its tuning and wheel visuals come from the file, it drives
// with that tuning, and its wheels are posed on the wheel positions.
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneFile.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleTypes.h"
#include "support/EngineFixture.h"
#include "support/TestTrack.h"

using namespace Platform;

namespace {

class CarFile : public TestSupport::EngineFixture {
protected:
    // The car's JSON uses components from both groups, so both are registered before Load reads
    // it.
    CarFile() {
        RegisterPhysicsTypes();
        RegisterVehicleTypes();
    }
    // A car of the given tuning fields (JSON object text) standing on flat ground at z.
    CarController& Load(const std::string& name, float x, const std::string& tuning,
                        const std::string& wheels = "[]") {
        // The arguments are pasted in unescaped: the name must not contain quotes, and tuning and
        // wheels must be valid JSON. The name is also the root of the wheel paths, as in
        // "Heavy/FL". With isPlayer false the car takes its input from SetInput, so two cars can
        // be driven separately in one scene.
        const std::string text = R"({"objects": [{"name": ")" + name +
                                 R"(", "transform": {"position": [)" + std::to_string(x) +
                                 R"(, 0.8, 0]},
            "components": [
              {"type": "RigidBody", "fields": {"mass": 1200, "interpolate": true}},
              {"type": "BoxCollider", "fields": {"size": [1.8, 0.6, 4.2], "center": [0, 0.05, 0]}},
              {"type": "CarController", "fields": {"isPlayer": false, "tuning": )" +
                                 tuning + R"(, "wheelVisuals": )" + wheels + R"(}}],
            "children": [{"name": "FL"}, {"name": "FR"}, {"name": "RL"}, {"name": "RR"}]}]})";
        auto error = SceneFile::LoadText("car.json", text, E().Scenes().ActiveScene());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_FALSE(error) << error->objectPath << ": " << error->message;
        return *E().Scenes().ActiveScene().Find(name)->GetComponent<CarController>();
    }
};

TEST_F(CarFile, TuningAndWheelsComeFromTheFileAndTheCarDrivesWithThem) {
    TestSupport::FlatGround(-30, 30, -20, 400);
    // The cars stand 16 m apart, at x -8 and 8, so they run side by side without touching.
    CarController& heavy = Load("Heavy", -8, R"({"mass": 2600, "maxTorque": 420,
        "topSpeedKmh": 60, "wheelRadius": 0.42, "halfTrack": 0.9})",
                                R"(["Heavy/FL", "Heavy/FR", "Heavy/RL", "Heavy/RR"])");
    // An empty tuning object must leave the defaults in place, and the single wheel path tests a
    // list shorter than the wheel count.
    CarController& plain = Load("Plain", 8, "{}", R"(["Plain/FL"])");
    EXPECT_EQ(heavy.tuning.mass, 2600);
    EXPECT_EQ(heavy.tuning.wheelRadius, 0.42f);
    EXPECT_EQ(heavy.tuning.frictionSlip, CarTuning{}.frictionSlip) << "left out: the default";
    EXPECT_EQ(plain.tuning.topSpeedKmh, CarTuning{}.topSpeedKmh);
    EXPECT_TRUE(plain.wheelVisuals[0]);
    EXPECT_FALSE(plain.wheelVisuals[1]) << "a short list leaves the rest empty";

    heavy.SetInput({.throttle = 1});
    plain.SetInput({.throttle = 1});
    Seconds(12);
    // The file gives the RigidBody a mass of 1200 and the tuning 2600; the tuning's value is the
    // one the body ends up with.
    EXPECT_EQ(heavy.Body()->Mass(), 2600);
    EXPECT_NEAR(heavy.SpeedKmh(), 60, 3) << "held at its own top speed";
    EXPECT_GT(plain.SpeedKmh(), 100);
    // Each wheel visual stands on its wheel: outside the body's half track, a radius up.
    SceneObject& fl = *heavy.wheelVisuals[0];
    // Turns the world offset between car and wheel into the car's own axes, so the check holds
    // whichever way the car points after the drive. Left is negative x, hence -0.9 for a half
    // track of 0.9.
    const Vector3 local = glm::inverse(heavy.GetTransform().Rotation()) *
                          (fl.GetTransform().Position() - heavy.GetTransform().Position());
    EXPECT_NEAR(local.x, -0.9f, 0.01f);
    // Height is checked in world space: the ground is at 0, so the wheel's centre lies one radius,
    // 0.42, above it.
    EXPECT_NEAR(fl.GetTransform().Position().y, 0.42f, 0.05f);
    EXPECT_LT(
        glm::distance(heavy.Wheel(WheelPosition::FrontLeft).position, fl.GetTransform().Position()),
        1e-4f);
}

}  // namespace
