// The player's car in the shipped scenes, played through the screens' own buttons: the HUD's
// reset stands it on its wheels from the first frame of every session (and at the level's
// start during a level), leaving the garage any way but Drive keeps an owned car as the car
// driven, and only the car on show in the garage turns under a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/garage/VehicleSelection.h"
#include "integration/ShippedGameplay.h"
#include "platform/engine/EventQueue.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

using namespace Platform;
using Global::GlobalManager;

namespace {

class PlayerCarRules : public TestSupport::ShippedGameplay {
protected:
    // Where a crash leaves it: on its roof on the verge, at rest.
    void Overturn(const Vector3& at) {
        Player()->GetTransform().SetPositionAndRotation(
            at, Quaternion(glm::radians(Vector3(0, 90, 180))));
        Seconds(2.5);
    }
    // The player's car has been put at `where`: on its wheels, facing its way, stopped, and
    // back at normal speed.
    void ExpectStandingAt(const Transform& where, const std::string& why) {
        SCOPED_TRACE(why);
        const Transform& car = Player()->GetTransform();
        const Vector3 off = car.Position() - where.Position();
        EXPECT_LT(glm::length(Vector2(off.x, off.z)), 0.3f);
        EXPECT_GT(car.Up().y, 0.98f) << "upright";
        EXPECT_GT(glm::dot(car.Forward(), where.Forward()), 0.98f);
        EXPECT_LT(Player()->SpeedKmh(), 1.0f);
        EXPECT_EQ(Time::TimeScale(), 1.0f) << "no slow motion once on its wheels";
    }
    SceneObject& Vehicle(size_t index) {
        return *Find("Canvas/Garage")
                    ->GetComponent<VehicleSelection>()
                    ->vehiclesList[index]
                    .Vehicle;
    }
    int ActiveCars() {
        SceneObject* list = Find("Vehicles");
        int n = 0;
        for (size_t i = 0; list && i < list->ChildCount(); ++i)
            n += list->Child(i).ActiveSelf();
        return n;
    }
    // A mouse drag to the right across the car, starting on it, as the player spins a car on
    // show.
    void DragAcross(const SceneObject& car) {
        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        const Vector2 screen = UISystem::Of(E()).ScreenSize();
        const Vector4 clip = camera->ProjectionMatrix(screen.x / screen.y) * camera->ViewMatrix() *
                             Vector4(car.GetTransform().Position(), 1);
        const Vector2 at{(clip.x / clip.w + 1) / 2 * screen.x,
                         (clip.y / clip.w + 1) / 2 * screen.y};
        auto& events = E().Events();
        events.Post(InputEvent::MouseMoveEvent(at));
        events.Post(InputEvent::MouseButtonEvent(0, true));
        Frames(1);
        for (int i = 0; i < 8; ++i) {
            events.Post(InputEvent::MouseDeltaEvent({10, 0}));
            Frames(1);
        }
        events.Post(InputEvent::MouseButtonEvent(0, false));
        Frames(1);
    }
    // Degrees the car turned about the vertical while `act` ran.
    template <class F>
    float YawTurned(const SceneObject& car, F act) {
        const Vector3 before = car.GetTransform().Forward();
        act();
        const Vector3 after = car.GetTransform().Forward();
        return glm::degrees(
            std::acos(std::clamp(glm::dot(glm::normalize(Vector2(before.x, before.z)),
                                          glm::normalize(Vector2(after.x, after.z))),
                                 -1.0f, 1.0f)));
    }
    void IntoAMission() {
        const Transform& point = Find("Missions/Start point 1")->GetTransform();
        Player()->GetTransform().SetPositionAndRotation(point.Position(), point.Rotation());
        Drive(0.6f, 2.5f);
        ASSERT_TRUE(WaitFor("Canvas/Mission/Accept", 5)) << "the marker offered no mission";
        Tap("Canvas/Mission/Accept");
        Seconds(3.5);  // the countdown
    }
};

TEST_F(PlayerCarRules, ResetStandsTheCarAtItsSpawnInEverySessionAndAtTheLevelsStartInALevel) {
    for (const char* session : {"first launch", "after Home"}) {
        IntoTheWorld();
        const Transform& spawn = Find("Showroom/Spawn Point")->GetTransform();
        Overturn(spawn.Position() + Vector3(40, 0.5f, 0));
        ASSERT_EQ(Time::TimeScale(), 0.5f) << "on its roof the car counts as in the air";
        Tap("Canvas/Gameplay/Reset");
        Seconds(1.5);
        ExpectStandingAt(spawn, session);
        EXPECT_EQ(NewErrors(), "") << session;
        // Home reloads the scene: the garage has not woken in the new one either.
        Tap("Canvas/Gameplay/Pause");
        Tap("Canvas/Pause/Home");
        Seconds(1);
    }

    // During a level the reset goes back to the level's start, not to the far spawn.
    IntoTheWorld();
    IntoAMission();
    Drive(1, 2);
    Overturn(Player()->GetTransform().Position() + Vector3(0, 1, 0));
    Tap("Canvas/Gameplay/Reset");
    Seconds(1.5);
    ExpectStandingAt(Find("Level 1/Start")->GetTransform(), "in level 1");
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(PlayerCarRules, LeavingTheGarageWithoutDriveKeepsTheLastOwnedCarDriven) {
    IntoTheWorld();
    auto* garage = Find("Canvas/Garage")->GetComponent<VehicleSelection>();
    const size_t last = garage->vehiclesList.size() - 1;
    ASSERT_GT(garage->vehiclesList[last].VehiclePrice, 0);
    const int price = garage->vehiclesList[1].VehiclePrice;

    // Round 1 drives the starter car, round 2 a car bought and driven out of the garage.
    for (size_t driven : {size_t(0), size_t(1)}) {
        SCOPED_TRACE("driving vehicle " + std::to_string(driven));
        if (driven == 1) {
            GlobalManager::SetCash(price);
            Tap("Canvas/Gameplay/Garage");
            Tap("Canvas/Garage/Next");
            Tap("Canvas/Garage/Buy");
            Tap("Canvas/Garage/Play");
            Seconds(1);
            ASSERT_EQ(&Player()->GetSceneObject(), &Vehicle(1));
        }
        // Look at the dearest car, which is not owned, and leave by Back.
        Tap("Canvas/Gameplay/Garage");
        for (size_t i = 0; i < last; ++i)
            Tap("Canvas/Garage/Next");
        ASSERT_EQ(&Player()->GetSceneObject(), &Vehicle(last)) << "the car on show";
        Tap("Canvas/Garage/Back");
        IntoTheWorld();
        EXPECT_EQ(&Player()->GetSceneObject(), &Vehicle(driven));
        EXPECT_EQ(ActiveCars(), 1);
        EXPECT_EQ(Prefs::GetInt(GlobalManager::VehicleKey(int32_t(last))), 0);
        EXPECT_EQ(GlobalManager::Cash(), 0);
        // And it is the car that drives off.
        const Vector3 from = Vehicle(driven).GetTransform().Position();
        Drive(1, 2);
        EXPECT_GT(glm::distance(Vehicle(driven).GetTransform().Position(), from), 5.0f);
    }
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(PlayerCarRules, OnlyTheCarOnShowTurnsUnderADrag) {
    IntoTheWorld();
    SceneObject& car = Player()->GetSceneObject();
    EXPECT_LT(YawTurned(car, [&] { DragAcross(car); }), 1.0f) << "driven on a first launch";

    // On show it turns; driven again it does not, whether the garage was left by Back or by
    // Drive.
    for (const char* leave : {"Canvas/Garage/Back", "Canvas/Garage/Play"}) {
        Tap("Canvas/Gameplay/Garage");
        Seconds(2);  // the camera slides to the car on show
        SceneObject& shown = Player()->GetSceneObject();
        EXPECT_GT(YawTurned(shown, [&] { DragAcross(shown); }), 20.0f) << "on show";
        Tap(leave);
        if (std::string(leave) == "Canvas/Garage/Back")
            IntoTheWorld();  // from the menu
        Seconds(1);
        EXPECT_LT(YawTurned(shown, [&] { DragAcross(shown); }), 1.0f) << "driven after " << leave;
    }
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
