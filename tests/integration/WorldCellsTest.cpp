// The shipped open world cut into cells by the cell tool and streamed around the real car: what
// the car did in a cell is still done when it comes back, in process and in the shipped game.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/interaction/CheckTriggers.h"
#include "game/state/GlobalManager.h"
#include "integration/GameRun.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Assets.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/world/WorldStreamer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

class WorldCellsTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        StuntDrive::RegisterContentTypes();
        Global::GlobalManager::Reset();
        const std::string cut =
            std::string("python3 '") + SD_CELLS_TOOL + "' '" + dir.Path() + "' > /dev/null";
        ASSERT_EQ(std::system(cut.c_str()), 0) << cut;
        std::vector<std::string> roots = Assets::DefaultRoots();
        roots.insert(roots.begin(), dir.Path());
        Assets::Instance().SetRoots(roots);
        Assets::Instance().Clear();
    }
    void TearDown() override {
        Assets::Instance().SetRoots(Assets::DefaultRoots());
        Assets::Instance().Clear();
    }

    void Teleport(CarController& car, const Vector3& at) {
        car.GetSceneObject().GetTransform().SetPositionAndRotation(
            at, Math::FromEuler({0, -90, 0}));  // facing west
        if (RigidBody* body = car.GetSceneObject().GetComponent<RigidBody>()) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
        streamer->Settle();
    }
    // Drives west along the spawn street for `seconds`.
    void DriveWest(CarController& car, double seconds) {
        car.SetInput(DriverInput{0.6f, 0, 0, 0, 0});
        Seconds(seconds);
        car.SetInput(DriverInput{0, 1, 0, 0, 0});
        Seconds(1.5);
    }

    TestSupport::TempDir dir;
    WorldStreamer* streamer = nullptr;
};

TEST_F(WorldCellsTest, CoinsTakenAndPropsKnockedStaySoWhileTheirCellIsAway) {
    CarController& car = CarAssembly::Build("Player Car", {-420, CarAssembly::kRideHeight, -150});
    car.usePlayerInput = false;
    car.GetSceneObject().AddComponent<CheckTriggers>();
    streamer = &SceneObject::Create("World").AddComponent<WorldStreamer>();
    ASSERT_TRUE(streamer->Open("cells/index.json"));
    streamer->SetTarget(&car.GetSceneObject());
    Teleport(car, {-420, CarAssembly::kRideHeight, -150});
    Seconds(0.5);

    // The street's five coins from x -458 to -482, in cell (-2, -1).
    const char* coins[] = {"Coins/Coin 166", "Coins/Coin 168", "Coins/Coin 170"};
    for (const char* c : coins)
        ASSERT_NE(E().Scenes().FindObject(c), nullptr) << c;
    DriveWest(car, 6);
    const int32_t cash = Global::GlobalManager::Cash();
    ASSERT_GE(cash, 5 * 500) << "the car missed the coins";
    for (const char* c : coins)
        ASSERT_FALSE(E().Scenes().FindObject(c)->ActiveSelf()) << c;
    SceneObject* crate = E().Scenes().FindObject("Props/Crate 1");
    ASSERT_NE(crate, nullptr);
    crate->GetComponent<RigidBody>()->SetKinematic(false);

    // Away to the far side of the city, and back.
    Teleport(car, {600, CarAssembly::kRideHeight, 600});
    const int cell = streamer->Find("Cell -2 -1");
    ASSERT_GE(cell, 0);
    EXPECT_EQ(streamer->ShownOf(size_t(cell)), WorldStreamer::Shown::Far);
    EXPECT_EQ(E().Scenes().FindObject("Coins/Coin 166"), nullptr);
    Teleport(car, {-420, CarAssembly::kRideHeight, -150});
    Seconds(0.5);
    for (const char* c : coins) {
        SceneObject* coin = E().Scenes().FindObject(c);
        ASSERT_NE(coin, nullptr) << c;
        EXPECT_FALSE(coin->ActiveSelf()) << c << " is back after its cell came back";
    }
    EXPECT_FALSE(
        E().Scenes().FindObject("Props/Crate 1")->GetComponent<RigidBody>()->IsKinematic());
    // Driving through again pays nothing.
    DriveWest(car, 6);
    EXPECT_EQ(Global::GlobalManager::Cash(), cash);
}

// A ramp is a look and a slope placed in the world's frame: in the streamed world it stands (and
// is solid) in the cell where it is, not in the one round the world's origin, far from the ramp
// park and the lake.
TEST_F(WorldCellsTest, RampsFarFromTheMiddleAreThereWhenTheCarIs) {
    CarController& car = CarAssembly::Build("Player Car", {60, CarAssembly::kRideHeight, -562});
    car.usePlayerInput = false;
    streamer = &SceneObject::Create("World").AddComponent<WorldStreamer>();
    ASSERT_TRUE(streamer->Open("cells/index.json"));
    streamer->SetTarget(&car.GetSceneObject());
    struct Case {
        const char* ramp;
        Vector3 from;
        float heading;
    };
    // Each 50 m or more short of its lip, facing it.
    for (const Case& c :
         {Case{"Mega ramp", {60, CarAssembly::kRideHeight, -562}, 90},
          Case{"the water jump's take-off", {-648.7f, CarAssembly::kRideHeight, 90.7f}, 15}}) {
        SCOPED_TRACE(c.ramp);
        car.GetSceneObject().GetTransform().SetPositionAndRotation(
            c.from, Math::FromEuler({0, c.heading, 0}));
        car.Stop();
        streamer->Settle();
        car.SetInput(DriverInput{.throttle = 1, .boost = 1});
        float highest = 0;
        for (int frame = 0; frame < 5 * 60; ++frame) {
            Frames(1);
            highest = std::max(highest, car.GetSceneObject().GetTransform().Position().y);
        }
        car.SetInput(DriverInput{});
        EXPECT_GT(highest, 5) << "the car never went up the ramp";
    }
}

// The shipped game: the street's coins near the spawn paid once, the car away to the far corner
// of the city (their cell unloads) and back, and through them again: nothing more is paid.
TEST(ShippedWorldCells, CoinsTakenStayTakenAfterTheCarLeavesTheirCellAndComesBack) {
    using J = nlohmann::json;
    GameRunSupport::GameRun run;
    J steps = GameRunSupport::FirstLaunchToWorld();
    const J street = {{"move_car", {{"position", {-420, 0.75, -150}}, {"rotation", {0, -90, 0}}}}};
    const J through = {{"drive", {{"throttle", 0.6}, {"seconds", 6}}}};
    const J stop = {{"drive", {{"brake", 1}, {"seconds", 1.5}}}};
    for (const J& s :
         {street, J{{"wait", 1}}, J{{"dump", "on the street"}}, through, stop,
          J{{"dump", "through the coins"}}, J{{"move_car", {{"position", {620, 0.75, 620}}}}},
          J{{"wait", 2}}, street, J{{"wait", 1}}, through, stop, J{{"dump", "through again"}}})
        steps.push_back(s);
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    const int before = run.Dump("on the street")["cash"];
    const int paid = int(run.Dump("through the coins")["cash"]) - before;
    EXPECT_GE(paid, 5 * 500) << "the car missed the street's coins";
    EXPECT_EQ(run.Dump("through again")["cash"], before + paid);
    EXPECT_EQ(run.ErrorLines(), "");
}

}  // namespace
