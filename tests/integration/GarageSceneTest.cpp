// The shipped gameplay scene's garage, headless: the catalogue is sound, the showroom holds its
// car before the world arrives, and a player with enough cash browses, buys a car and drives it
// off its bay into the open world.
#include <gtest/gtest.h>

#include <set>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/garage/TouchRotateObject.h"
#include "game/garage/VehicleSelection.h"
#include "game/hud/Speedometer.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarVisuals.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Global::GlobalManager;

namespace {

constexpr const char* kGameplay = "scenes/Gameplay.json";

class GarageScene : public TestSupport::EngineFixture {
protected:
    GarageScene() {
        StuntDrive::RegisterContentTypes();
        auto error = SceneFile::Load(kGameplay, E().Scenes().ActiveScene());
        EXPECT_FALSE(error) << error->file << ": " << error->objectPath << ": " << error->message;
        // The open world, as the build lists it.
        std::string why;
        auto index = SceneIndex::Parse("test", R"({"scenes": [
            {"name": "Day Scene", "buildIndex": 2, "file": "scenes/DayScene.json"}]})",
                                       why);
        EXPECT_TRUE(index) << why;
        if (index)
            index->RegisterWith(E().Scenes());
    }
    SceneObject* Find(const std::string& path) { return E().Scenes().FindObject(path); }
    VehicleSelection* Garage() {
        SceneObject* screen = Find("Canvas/Garage");
        return screen ? screen->GetComponent<VehicleSelection>() : nullptr;
    }
    // Presses a button as a tap would; fails the test when it is missing or hidden.
    void Press(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is hidden";
        ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
        EXPECT_TRUE(o->GetComponent<Button>()->Press()) << path;
    }
    bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        SceneObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? std::string(t->GetText()) : "<no text at " + path + ">";
    }
    std::vector<SceneObject*> ActiveCars() {
        std::vector<SceneObject*> out;
        SceneObject* list = Find("Vehicles");
        for (size_t i = 0; list && i < list->ChildCount(); ++i) {
            if (list->Child(i).ActiveSelf())
                out.push_back(&list->Child(i));
        }
        return out;
    }
    CarController* Player() { return VehicleRegistry::Of(E()).ActivePlayerVehicle(); }
    // Opens the garage the way the menu's button does, and lets it settle for `seconds`.
    void OpenGarageFromMenu(double seconds) {
        auto& ui = Game::UI::UIManager::Instance;
        ASSERT_TRUE(ui);
        ui->ActivateScreen(ui->menuScreen);
        Seconds(1);
        Press("Canvas/Menu/Garage");
        Seconds(seconds);
    }
};

TEST_F(GarageScene, TheCatalogueIsSoundAndTheShowroomHoldsItsCarBeforeTheWorld) {
    ASSERT_NE(Find("Showroom/Camera Init"), nullptr);
    SceneObject* list = Find("Vehicles");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->ChildCount(), 5u);
    // Distinct looks: no two cars share both shape and paint.
    std::set<std::pair<const Mesh*, std::string>> looks;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        SceneObject& car = list->Child(i);
        EXPECT_NE(car.GetComponent<CarController>(), nullptr) << car.Path();
        auto* animator = car.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << car.Path();
        EXPECT_TRUE(animator->HasParameter("SuperPower1")) << car.Path();
        SceneObject* body = car.Find("Model/Body");
        ASSERT_NE(body, nullptr) << car.Path();
        auto* look = body->GetComponent<MeshRenderer>();
        ASSERT_TRUE(look && look->mesh && look->DrawMaterial()) << car.Path();
        // The model's wheels are the ones the car poses, each with a tyre and a rim.
        auto* controller = car.GetComponent<CarController>();
        for (const auto& wheel : controller->wheelVisuals) {
            ASSERT_TRUE(wheel) << car.Path();
            EXPECT_EQ(wheel->Parent(), body->Parent()) << wheel->Path() << ": not beside the body";
            EXPECT_EQ(wheel->GetComponents<MeshRenderer>().size(), 2u) << wheel->Path();
        }
        const Color paint = look->DrawMaterial()->GetColor(VehicleSelection::PaintProperty);
        looks.insert({look->mesh.get(),
                      std::to_string(paint.r) + std::to_string(paint.g) + std::to_string(paint.b)});
    }
    EXPECT_EQ(looks.size(), list->ChildCount());
    ASSERT_EQ(ActiveCars().size(), 1u) << "one car waits on show, the rest inactive";
    EXPECT_EQ(Player(), ActiveCars()[0]->GetComponent<CarController>());

    // No ground yet: the car stands on its bay's pad.
    const float y = Player()->GetTransform().Position().y;
    Seconds(2);
    EXPECT_NEAR(Player()->GetTransform().Position().y, y, 0.1f);
    EXPECT_TRUE(Player()->WheelGrounded(WheelPosition::RearLeft));

    VehicleSelection* garage = Garage();
    if (!garage)
        GTEST_SKIP() << "the canvas holds no garage screen (Canvas/Garage) yet";
    const auto& entries = garage->vehiclesList;
    ASSERT_GE(entries.size(), 5u);
    std::set<std::string> names;
    int videos = 0;
    for (const Vehicles& v : entries) {
        names.insert(v.VehicleName);
        EXPECT_GE(v.VehiclePrice, 0) << v.VehicleName;
        videos += v.UnlockWithVideo;
        ASSERT_TRUE(v.Vehicle) << v.VehicleName;
        EXPECT_NE(v.Vehicle->GetComponent<CarController>(), nullptr) << v.VehicleName;
        EXPECT_TRUE(v.spawnPoint) << v.VehicleName;
        ASSERT_TRUE(v.vehicleMat) << v.VehicleName;
        EXPECT_TRUE(v.vehicleMat->HasColor(VehicleSelection::PaintProperty)) << v.VehicleName;
        // The model's body draws with the entry's paint (its material's name), so painting shows.
        SceneObject* shell = v.Vehicle->Find("Model/Body");
        ASSERT_NE(shell, nullptr) << v.VehicleName;
        EXPECT_EQ(shell->GetComponent<MeshRenderer>()->SharedMaterial(), v.vehicleMat)
            << v.VehicleName;
        EXPECT_GE(v.vehicleColor.size(), 4u) << v.VehicleName;
    }
    EXPECT_EQ(names.size(), entries.size()) << "names are unique";
    EXPECT_GE(videos, 1);
    EXPECT_EQ(entries[0].Vehicle.Get(), ActiveCars()[0]);
    EXPECT_TRUE(garage->defaultSpawnPoint);
}

TEST_F(GarageScene, BrowseBuyAndDriveTheNewCarOffItsBay) {
    if (!Garage())
        GTEST_SKIP() << "the canvas holds no garage screen (Canvas/Garage) yet";
    // The world, as the loading button adds it.
    ASSERT_TRUE(E().Scenes().LoadSceneNow("Day Scene", LoadSceneMode::Additive));
    VehicleSelection& garage = *Garage();
    // The first car the player cannot afford yet and buys for cash.
    int target = -1;
    for (size_t i = 1; i < garage.vehiclesList.size() && target < 0; ++i) {
        if (!garage.vehiclesList[i].UnlockWithVideo && garage.vehiclesList[i].VehiclePrice > 0)
            target = int(i);
    }
    ASSERT_GT(target, 0);
    const int price = garage.vehiclesList[size_t(target)].VehiclePrice;
    GlobalManager::SetCash(price + 250);
    Prefs::SetInt("Vehicle0", 0);  // cleared: the garage owns vehicle 0 again when it opens
    Frames(5);

    OpenGarageFromMenu(1.5);
    auto& ui = Game::UI::UIManager::Instance;
    ASSERT_TRUE(Shown("Canvas/Garage"));
    EXPECT_EQ(Prefs::GetInt("Vehicle0"), GlobalManager::Marker);
    EXPECT_EQ(garage.vehiclePrice->GetText(), "Open");
    EXPECT_EQ(garage.totalEarningTxt->GetText(), std::to_string(price + 250));
    EXPECT_EQ(Player(), garage.vehiclesList[0].Vehicle->GetComponent<CarController>());

    // Browse along the row: one car on show at a time, and it is the player's car.
    for (int i = 1; i <= target; ++i) {
        Press("Canvas/Garage/Next");
        Seconds(0.5);
        ASSERT_EQ(ActiveCars().size(), 1u);
        EXPECT_EQ(ActiveCars()[0], garage.vehiclesList[size_t(i)].Vehicle.Get());
        EXPECT_EQ(Player(), ActiveCars()[0]->GetComponent<CarController>());
    }
    SceneObject& car = *garage.vehiclesList[size_t(target)].Vehicle;
    EXPECT_EQ(garage.vehiclePrice->GetText(), std::to_string(price));
    EXPECT_TRUE(Shown("Canvas/Garage/Buy"));
    EXPECT_FALSE(Shown("Canvas/Garage/Play"));
    EXPECT_TRUE(garage.Lock->GetSceneObject().ActiveSelf());
    // The camera has slid along to it.
    Seconds(2);
    auto* camera = Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->GetTransform().Position().x, car.GetTransform().Position().x + 1, 0.2f);

    Press("Canvas/Garage/Buy");
    EXPECT_EQ(GlobalManager::Cash(), 250);
    EXPECT_EQ(Prefs::GetInt("Vehicle" + std::to_string(target)), GlobalManager::Marker);
    EXPECT_EQ(garage.vehiclePrice->GetText(), "Open");
    EXPECT_TRUE(Shown("Canvas/Garage/Play"));
    EXPECT_FALSE(Shown("Canvas/Garage/Buy"));

    // Drive it: the gameplay screen, the camera behind the car, and off along the street.
    const Vector3 bay = car.GetTransform().Position();
    Press("Canvas/Garage/Play");
    Seconds(1.5);
    EXPECT_EQ(GlobalManager::currentVehicle, target);
    EXPECT_TRUE(ui->gameplayScreen->GetSceneObject().ActiveInHierarchy());
    EXPECT_FALSE(Shown("Canvas/Garage"));
    ASSERT_EQ(Player(), car.GetComponent<CarController>());
    auto* follow = camera->GetComponent<FollowCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->Enabled());
    EXPECT_EQ(follow->target.Get(), &car);
    DriverInputProvider::Of(E()).Set("test", {.throttle = 1});
    Seconds(3);
    const Vector3 now = car.GetTransform().Position();
    EXPECT_GT(glm::distance(now, bay), 15.0f);
    EXPECT_GT(now.y, 0.5f);
    EXPECT_LT(now.y, 1.5f);
    for (const LogEntry& e : LogCapture().TakeNew())
        EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

// Opened from the menu, before the world is there, the garage's Drive adds the world under the
// car before it leaves its pad, and only once however often the player drives out; the car
// turns by dragging while on show only.
TEST_F(GarageScene, DrivingOutBeforeTheWorldBringsTheWorldOnce) {
    if (!Garage())
        GTEST_SKIP() << "the canvas holds no garage screen (Canvas/Garage) yet";
    auto& ui = Game::UI::UIManager::Instance;
    ASSERT_TRUE(ui);
    ui->ActivateScreen(ui->menuScreen);
    Seconds(1);
    auto worlds = [&] {
        int n = 0;
        for (size_t i = 0; i < E().Scenes().LoadedCount(); ++i)
            n += E().Scenes().LoadedAt(i).Name() == "Day Scene";
        return n;
    };
    for (int round = 0; round < 2; ++round) {
        Press("Canvas/Menu/Garage");
        Seconds(1);
        auto* turn = Player()->GetComponent<TouchRotateObject>();
        ASSERT_NE(turn, nullptr);
        EXPECT_TRUE(turn->Enabled()) << "a car on show turns by dragging";
        Press("Canvas/Garage/Play");
        Seconds(0.5);
        EXPECT_EQ(worlds(), 1) << "round " << round;
        EXPECT_FALSE(turn->Enabled()) << "a car being driven does not";
        DriverInputProvider::Of(E()).Set("test", {.throttle = 1});
        Seconds(3);
        DriverInputProvider::Of(E()).Release("test");
        EXPECT_GT(Player()->GetTransform().Position().y, 0.5f) << "on the road, round " << round;
        ui->ActivateScreen(ui->menuScreen);
        Seconds(1);
    }
}

// The car driven out of the garage shows its driving: the speedometer reads its speed, the
// wheels the car poses spin with the road and steer at the front, the body rolls out of a turn and
// dips under braking, and the brake lights show only while the brakes are on.
TEST_F(GarageScene, TheDrivenCarsSpeedWheelsBodyAndBrakeLightsAnswerItsDriving) {
    if (!Garage())
        GTEST_SKIP() << "the canvas holds no garage screen (Canvas/Garage) yet";
    ASSERT_TRUE(E().Scenes().LoadSceneNow("Day Scene", LoadSceneMode::Additive));
    OpenGarageFromMenu(1);
    Press("Canvas/Garage/Play");
    Seconds(0.5);
    CarController* car = Player();
    ASSERT_NE(car, nullptr);
    auto* looks = car->GetComponent<CarVisuals>();
    ASSERT_NE(looks, nullptr);
    SceneObject* lights = looks->brakeLights.Get();
    SceneObject* body = looks->body.Get();
    ASSERT_TRUE(lights && body);
    SceneObject& frontLeft = *car->wheelVisuals[0];
    SceneObject& rearLeft = *car->wheelVisuals[2];
    auto& input = DriverInputProvider::Of(E());

    input.Set("test", {.throttle = 1});
    Seconds(2);
    EXPECT_FALSE(lights->ActiveSelf()) << "no brake lights under throttle";
    EXPECT_GT(car->SpeedKmh(), 30.0f);
    // The HUD's speedometer reads it.
    SceneObject* meter = Find("Canvas/Gameplay/Speedometer");
    ASSERT_TRUE(meter && meter->ActiveInHierarchy());
    auto* speedometer = meter->GetComponent<Speedometer>();
    ASSERT_NE(speedometer, nullptr);
    Frames(1);
    EXPECT_NEAR(speedometer->Shown(), car->SpeedKmh(), 1.0f);
    EXPECT_EQ(TextOf("Canvas/Gameplay/Speedometer/Speed"), std::to_string(speedometer->Shown()));
    EXPECT_NEAR(speedometer->dial->FillAmount(), car->SpeedKmh() / speedometer->topSpeedKmh, 0.01f);
    // The rear wheel turns about its axle from one frame to the next, and stays where the
    // car's wheel is.
    const Quaternion before = rearLeft.GetTransform().Rotation();
    Frames(1);
    EXPECT_LT(std::abs(glm::dot(before, rearLeft.GetTransform().Rotation())), 0.9999f);
    EXPECT_LT(glm::distance(rearLeft.GetTransform().Position(),
                            car->Wheel(WheelPosition::RearLeft).position),
              0.01f);

    // Into a turn: the front wheels steer, the body rolls towards the outside.
    const float yaw = car->GetTransform().EulerAngles().y;
    input.Set("test", {.throttle = 0.6f, .steer = 1});
    Seconds(0.8);
    const Quaternion carRot = car->GetTransform().Rotation();
    // The wheel's axle (its own x, about which it spins) turns with the steering.
    const Vector3 axle = glm::inverse(carRot) * (frontLeft.GetTransform().Rotation() * Math::Right);
    EXPECT_GT(std::abs(axle.z), 0.15f) << "the front wheel points into the turn";
    float turned = car->GetTransform().EulerAngles().y - yaw;
    turned = std::remainder(turned, 360.0f);
    ASSERT_GT(std::abs(turned), 5.0f);
    EXPECT_GT(std::abs(looks->Roll()), 1.0f);
    EXPECT_GT(looks->Roll() * turned, 0.0f) << "a turn to the right lifts the right side";
    const Vector3 bodyRight =
        glm::inverse(carRot) * (body->GetTransform().Rotation() * Math::Right);
    EXPECT_GT(bodyRight.y * looks->Roll(), 0.0f) << "the body itself is rolled";

    // Braking hard: the lights come on and the nose dips; let go, they go out.
    input.Set("test", {.brake = 1});
    Seconds(0.3);
    EXPECT_TRUE(lights->ActiveSelf());
    EXPECT_GT(looks->Pitch(), 0.5f);
    input.Set("test", {});
    Seconds(0.1);
    EXPECT_FALSE(lights->ActiveSelf());
    input.Release("test");
    for (const LogEntry& e : LogCapture().TakeNew())
        EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

}  // namespace
