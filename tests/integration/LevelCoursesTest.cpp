// The shipped levels, headless, with the real car on the real scenes: the gameplay scene and the
// open world loaded together, each level accepted through the level handler and driven by the
// autopilot along its route from content/levels/LevelRoutes.json to the finish; a car that drops
// off a course ends the level as failed; the mission markers stand where the path guides lead.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/autopilot/AutopilotRoute.h"
#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/GameHooks.h"
#include "game/driving/HandleTyreGrip.h"
#include "game/flow/LevelHandler.h"
#include "game/interaction/CheckTriggers.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "game/world/FinishPoint.h"
#include "game/world/MissionMarker.h"
#include "game/world/PathGuider.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneIndex.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Global::GlobalManager;

namespace {

constexpr int kLevels = 5;

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class LevelCourses : public TestSupport::EngineFixture {
protected:
    LevelCourses() {
        StuntDrive::RegisterContentTypes();
        std::string error;
        auto index = SceneIndex::Parse("test", R"({"scenes": [{"name": "Gameplay", "buildIndex": 1},
                                   {"name": "Day Scene", "buildIndex": 2,
                                    "file": "scenes/DayScene.json"}]})",
                                       error);
        EXPECT_TRUE(index) << error;
        index->RegisterWith(E().Scenes());
        gameplay = E().Scenes().LoadSceneNow("Gameplay");
        world = E().Scenes().LoadSceneNow("Day Scene", LoadSceneMode::Additive);
        auto text = Assets::Instance().ReadText("levels/LevelRoutes.json", error);
        EXPECT_TRUE(text) << error;
        routes = text.value_or("");
        handler = LevelHandler::Instance.Get();
    }

    bool Loaded() const { return gameplay && world && handler && !routes.empty(); }

    // The scene's own player car once the garage puts one there; until then the standard car
    // with what every player car carries: the trigger relay and the grip and air handling.
    CarController& Car() {
        if (CarController* car = VehicleRegistry::Of(E()).ActivePlayerVehicle())
            return *car;
        CarController& car = CarAssembly::Build("Player", {100, CarAssembly::kRideHeight, -150});
        car.GetSceneObject().AddComponent<::CheckTriggers>();
        car.GetSceneObject().AddComponent<HandleTyreGrip>();
        Frames(30);
        return car;
    }

    void Accept(int level) {
        GlobalManager::currentLevel = level;
        handler->AcceptLevelButton();
        Frames(1);
    }

    Vector3 Where() { return Car().GetTransform().Position(); }

    // The level's end returns the car to `pose` a second of game time after the contact (the
    // slow motion of a fall may stretch that second).
    bool BackOn(const Transform& pose) {
        for (int f = 0; f < 60 * 4; ++f) {
            Frames(1);
            if (glm::distance(Where(), pose.Position()) < 0.3f)
                return true;
        }
        return false;
    }

    // A level run logs no error of its own: none from the level handler, the finish and fail
    // points or the markers (a gap elsewhere in the scene, such as a sound the game manager
    // cannot play, is for the tests of that part).
    void ExpectNoLevelErrors() {
        for (const LogEntry& e : LogCapture().TakeNew()) {
            if (e.level != LogLevel::Error)
                continue;
            for (const char* part : {"LevelHandler", "FinishPoint", "FailPoint", "MissionMarker",
                                     "[flow]", "[scene]"}) {
                if (e.message.find(part) != std::string::npos) {
                    ADD_FAILURE() << e.message;
                    break;
                }
            }
        }
    }

    Scene* gameplay = nullptr;
    Scene* world = nullptr;
    LevelHandler* handler = nullptr;
    std::string routes;  // the text of content/levels/LevelRoutes.json
};

TEST_F(LevelCourses, MarkersStandWhereThePathGuidesLeadAndOfferTheirLevels) {
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(handler->LevelsData.size(), size_t(kLevels));
    for (int n = 0; n < kLevels; ++n) {
        const std::string N = std::to_string(n + 1);
        SCOPED_TRACE("level " + N);
        const LevelsDataContainer& row = handler->LevelsData[size_t(n)];
        ASSERT_TRUE(row.Level && row.StartPoint);
        EXPECT_EQ(row.Level->Path(), "Levels/Level " + N);
        EXPECT_FALSE(row.Level->ActiveSelf()) << "templates stay inactive";
        EXPECT_EQ(row.Level->Child(0).Name(), "Start");
        EXPECT_EQ(row.StartPoint->Path(), "Missions/Start point " + N);
        const auto* marker = row.StartPoint->GetComponent<MissionMarker>();
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->MissionNumber(), n);

        // The last guide of the path stands on the way to the marker's ring, and the car put
        // back on the start point is clear of the marker's trigger, facing the ring.
        SceneObject* path = world->Find("Path guides/Path " + N);
        ASSERT_TRUE(path && path->ChildCount() > 0);
        const Vector3 ring = row.StartPoint->Child(0).GetTransform().Position();
        const Vector3 last = path->Child(path->ChildCount() - 1).GetTransform().Position();
        EXPECT_LT(Flat(last, ring), 90.0f);
        const Transform& pose = row.StartPoint->GetTransform();
        EXPECT_GT(glm::dot(pose.Forward(), glm::normalize(ring - pose.Position())), 0.99f);
        EXPECT_NEAR(pose.Position().y, CarAssembly::kRideHeight, 0.01f);
    }
}

// From the spawn crossing, the car follows each path's guides into its marker: the marker offers
// its level on the mission screen, and the screen's Accept starts it.
class MarkerRun : public LevelCourses, public ::testing::WithParamInterface<int> {};

TEST_P(MarkerRun, ThePathGuidesLeadIntoTheMarkerWhichOffersItsLevel) {
    ASSERT_TRUE(Loaded());
    const int n = GetParam();
    const std::string N = std::to_string(n + 1);
    Car();
    GlobalManager::currentLevel = -1;
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    const Vector3 ring =
        handler->LevelsData[size_t(n)].StartPoint->Child(0).GetTransform().Position();
    pilot.FollowGuides("Path guides/Path " + N, 50, 90).DriveTo("into the ring", ring, 30, 1.5, 30);
    for (int f = 0; f < 60 * 120 && GlobalManager::currentLevel < 0 && pilot.BeforeFrame(); ++f)
        Frames(1);
    ASSERT_EQ(GlobalManager::currentLevel, n) << "car at " << Where().x << ", " << Where().z << "\n"
                                              << pilot.Report().dump(1);
    EXPECT_FALSE(world->Find("Path guides/Path " + N)->Child(0).ActiveSelf()) << "guides passed";
    auto* ui = Game::UI::UIManager::Instance.Get();
    if (!ui || !ui->missionScreen)
        return;  // no screens in this gameplay scene: the offer is all there is to see
    EXPECT_TRUE(ui->missionScreen->GetSceneObject().ActiveSelf());
    std::string error;
    host.Drive(StuntDrive::DriveInput{}, error);
    ASSERT_TRUE(host.Press("Canvas/Mission/Accept", error)) << error;
    Frames(2);
    ASSERT_TRUE(handler->CurrentLevelObject());
    EXPECT_LT(
        glm::distance(Where(), handler->CurrentLevelObject()->Child(0).GetTransform().Position()),
        0.3f);
    ExpectNoLevelErrors();
}

INSTANTIATE_TEST_SUITE_P(Levels, MarkerRun, ::testing::Range(0, kLevels),
                         [](const auto& info) { return "Path" + std::to_string(info.param + 1); });

// Each level: accept it, drive its route, cross the finish: paid once, car back on the start
// point a second later.
class LevelRoute : public LevelCourses, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRoute, TheAutopilotDrivesFromTheStartToTheFinish) {
    ASSERT_TRUE(Loaded());
    const int level = GetParam();
    CarController& car = Car();
    GlobalManager::SetCash(1000);
    GlobalManager::isOver = false;
    Accept(level);
    SceneObject* live = handler->CurrentLevelObject();
    ASSERT_TRUE(live);
    const Vector3 start = live->Child(0).GetTransform().Position();
    EXPECT_LT(glm::distance(Where(), start), 0.05f);
    Frames(30);  // settles on its wheels
    EXPECT_NEAR(Where().y, start.y, 0.2f) << "the start stands on the road";

    // The route as the built-in autopilot reads it: it begins near the start and ends just past
    // the finish gate (a routes file left behind by a moved course fails here).
    std::string error;
    const auto route = StuntDrive::LevelWaypoints(routes, level, error);
    ASSERT_FALSE(route.empty()) << error;
    const FinishPoint* finish = live->GetComponentInChildren<FinishPoint>();
    ASSERT_TRUE(finish);
    EXPECT_LT(Flat(route.front().point, start), 120.0f);
    EXPECT_LT(Flat(route.back().point, finish->GetTransform().Position()), 20.0f);
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveWaypoints(
        "drive the level", [&] { return route; }, 150, [] { return GlobalManager::isOver; });
    // Jumps pay on the way; the finish pays the level score on top, in the frame it is crossed.
    int before = 0, frames = 0;
    for (; frames < 60 * 150 && !GlobalManager::isOver && pilot.BeforeFrame(); ++frames) {
        before = GlobalManager::Cash();
        Frames(1);
    }
    ASSERT_TRUE(GlobalManager::isOver)
        << "no finish or fail after " << frames / 60 << " s; car at " << Where().x << ", "
        << Where().y << ", " << Where().z << "\n"
        << pilot.Report().dump(1);
    const int score = Prefs::GetInt("LevelScore", 0);
    EXPECT_GE(score, 1500) << "failed, not finished: car at " << Where().x << ", " << Where().y
                           << ", " << Where().z << "\n"
                           << pilot.Report().dump(1);
    EXPECT_EQ(GlobalManager::Cash(), before + score);
    // The coins lie on the way (and the jumps pay): a route that misses them all is off course.
    EXPECT_GE(before, 1000 + 3 * 100) << "cash before the finish";
    EXPECT_EQ(pilot.Failures(), 0) << pilot.Report().dump(1);

    // A second later the car stands still on the level's start point in the open world.
    host.Drive(StuntDrive::DriveInput{}, error);
    const Transform& back = handler->LevelsData[size_t(level)].StartPoint->GetTransform();
    EXPECT_TRUE(BackOn(back));
    EXPECT_LT(car.SpeedKmh(), 2.0f);
    if (auto* ui = Game::UI::UIManager::Instance.Get(); ui && ui->completeScreen) {
        EXPECT_TRUE(ui->completeScreen->GetSceneObject().ActiveSelf());
    }
    ExpectNoLevelErrors();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoute, ::testing::Range(0, kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

// Driving off the side of a course: the fail point ends the level, nothing is paid, and the car
// is put back on the start point a second later.
struct Drop {
    const char* name;
    int level;
    // Where the car is put, in the level's own frame (metres right of and ahead of its start,
    // and its heading relative to the course).
    float right, ahead, heading;
};

class FallOff : public LevelCourses, public ::testing::WithParamInterface<Drop> {};

TEST_P(FallOff, DroppingOffTheCourseFailsTheLevel) {
    ASSERT_TRUE(Loaded());
    const Drop d = GetParam();
    Car();
    GlobalManager::SetCash(1000);
    Accept(d.level);
    const Transform& start = handler->CurrentLevelObject()->Child(0).GetTransform();
    const Vector3 at = start.Position() + start.Right() * d.right + start.Forward() * d.ahead;
    const Vector3 euler = start.EulerAngles() + Vector3(0, d.heading, 0);
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    std::string error;
    ASSERT_TRUE(host.MoveCar(at, euler, error)) << error;
    Frames(20);
    EXPECT_FALSE(GlobalManager::isOver) << "still on the course";
    StuntDrive::DriveInput go;
    go.throttle = 1;
    host.Drive(go, error);
    int frames = 0;
    for (; frames < 60 * 10 && !GlobalManager::isOver; ++frames)
        Frames(1);
    ASSERT_TRUE(GlobalManager::isOver)
        << "car at " << Where().x << ", " << Where().y << ", " << Where().z;
    EXPECT_EQ(GlobalManager::Cash(), 1000) << "a fall pays nothing";
    host.Drive(StuntDrive::DriveInput{}, error);
    EXPECT_TRUE(BackOn(handler->LevelsData[size_t(d.level)].StartPoint->GetTransform()));
    ExpectNoLevelErrors();
}

INSTANTIATE_TEST_SUITE_P(Levels, FallOff,
                         ::testing::Values(Drop{"OffTheCauseway", 0, 4, 30, 90},
                                           Drop{"OffTheSkyBridge", 1, 0, 60, 90},
                                           Drop{"IntoTheLake", 2, -2, 20, -90},
                                           Drop{"OffTheTower", 3, 0, 212, 90},
                                           Drop{"OffThePlateau", 4, 0, 100, -90}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
