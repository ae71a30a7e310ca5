// The shipped open world loads headless with everything the game promises in it, and the real
// car drives on it: it settles on the spawn crossing and follows the first path guides. (The
// mission markers the guides lead to belong to the gameplay scene: LevelCoursesTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/GameHooks.h"
#include "game/driving/SpeedCapture.h"
#include "game/interaction/CheckTriggers.h"
#include "game/state/GlobalManager.h"
#include "game/world/Coins.h"
#include "game/world/DynamicalObjects.h"
#include "game/world/MissionMarker.h"
#include "game/world/OpenDoor.h"
#include "game/world/PathGuider.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

template <class T>
int CountIn(const SceneObject& o) {
    int n = o.GetComponent<T>() ? 1 : 0;
    for (size_t i = 0; i < o.ChildCount(); ++i)
        n += CountIn<T>(o.Child(i));
    return n;
}

template <class T>
int Count(const Scene& s) {
    int n = 0;
    for (size_t i = 0; i < s.RootCount(); ++i)
        n += CountIn<T>(s.Root(i));
    return n;
}

// How far `point` lies from the nearest drawn surface of the scene (each renderer's mesh bounds
// at its object's pose): 0 on or inside something the player sees.
float DistanceToDrawn(const SceneObject& o, const Vector3& point) {
    float best = 1e9f;
    if (const auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh) {
        const Transform& t = o.GetTransform();
        const Vector3 local = t.InverseTransformPoint(point);
        const Vector3 nearest = glm::clamp(local, r->mesh->BoundsMin(), r->mesh->BoundsMax());
        best = glm::length(t.TransformPoint(nearest) - point);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        best = std::min(best, DistanceToDrawn(o.Child(i), point));
    return best;
}

float DistanceToDrawn(const Scene& s, const Vector3& point) {
    float best = 1e9f;
    for (size_t i = 0; i < s.RootCount(); ++i)
        best = std::min(best, DistanceToDrawn(s.Root(i), point));
    return best;
}

class DaySceneTest : public TestSupport::EngineFixture {
protected:
    DaySceneTest() { StuntDrive::RegisterContentTypes(); }
};

TEST_F(DaySceneTest, TheWorldHoldsWhatTheGamePromisesAndTheCarDrivesOnIt) {
    Scene& s = E().Scenes().ActiveScene();
    auto error = SceneFile::Load("scenes/DayScene.json", s);
    ASSERT_FALSE(error) << error->file << ": " << error->objectPath << ": " << error->message;
    EXPECT_GE(Count<Coins>(s), 150);
    EXPECT_EQ(Count<SpeedCapture>(s), 6);
    EXPECT_EQ(Count<DynamicalObjects>(s), 20);
    EXPECT_EQ(Count<OpenDoor>(s), 2);
    EXPECT_EQ(Count<MissionMarker>(s), 0);
    EXPECT_GE(Count<PathGuider>(s), 20);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(s.Find("Path guides/Path " + std::to_string(n) + "/Guide 1")) << n;

    // More than a square kilometre of ground, a road network, hills, ramps of several sizes and
    // a drift pad.
    float west = 0, east = 0, south = 0, north = 0;
    const SceneObject* ground = s.Find("Ground");
    ASSERT_TRUE(ground);
    for (size_t i = 0; i < ground->ChildCount(); ++i) {
        const SceneObject& tile = ground->Child(i);
        if (!tile.GetComponent<BoxCollider>() || !tile.GetComponent<MeshRenderer>())
            continue;  // the edge walls are not ground, the far fields not drivable
        const Vector3 p = tile.GetTransform().Position(),
                      half = tile.GetTransform().LocalScale() / 2.0f;
        west = std::min(west, p.x - half.x);
        east = std::max(east, p.x + half.x);
        south = std::min(south, p.z - half.z);
        north = std::max(north, p.z + half.z);
    }
    EXPECT_GE((east - west) * (north - south), 1.0e6f);
    ASSERT_TRUE(s.Find("Roads") && s.Find("Hills") && s.Find("Ramps"));
    EXPECT_GE(s.Find("Roads")->ChildCount(), 8u);
    EXPECT_GE(s.Find("Hills")->ChildCount(), 3u);
    std::set<int> rampLengths;
    const SceneObject* ramps = s.Find("Ramps");
    for (size_t i = 0; i < ramps->ChildCount(); ++i) {
        if (const SceneObject* wedge = ramps->Child(i).Find("Wedge"))
            rampLengths.insert(int(wedge->GetTransform().LocalScale().z));
    }
    EXPECT_GE(rampLengths.size(), 3u);
    EXPECT_TRUE(s.Find("Drift pad/Pad"));

    // The car starts on the spawn crossing and follows path 2's guides part of the way: each
    // guide it drives through hides itself and shows the next.
    CarController& car = CarAssembly::Build("Player", {100, CarAssembly::kRideHeight + 0.3f, -150});
    car.GetSceneObject().AddComponent<::CheckTriggers>();
    Frames(60);
    EXPECT_NEAR(car.GetTransform().Position().y, CarAssembly::kRideHeight, 0.15f);
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveToObject("Path guides/Path 2/Guide 1", 70, 0, 30, true)
        .DriveToObject("Path guides/Path 2/Guide 2", 70, 0, 30, true);
    for (int f = 0; f < 60 * 35 && pilot.BeforeFrame(); ++f)
        Frames(1);
    EXPECT_TRUE(pilot.Finished());
    EXPECT_EQ(pilot.Failures(), 0) << pilot.Report().dump(1);
    EXPECT_FALSE(s.Find("Path guides/Path 2/Guide 2")->ActiveSelf());
    EXPECT_TRUE(s.Find("Path guides/Path 2/Guide 3")->ActiveSelf());
    EXPECT_GT(pilot.Report()["milestones"][1]["frame"].get<int>(), 120);  // it drove there
    // The coins on the road paid; the world alone has no game or screen manager to tell, which
    // is all the log may complain about.
    EXPECT_GE(Global::GlobalManager::Cash(), 500);
    for (const LogEntry& e : LogCapture().TakeNew()) {
        if (e.level == LogLevel::Error) {
            EXPECT_NE(e.message.find("is missing; skipped"), std::string::npos) << e.message;
        }
    }
}

// Whatever keeps the car in the world is there to see: all round the edge, over grass and
// through the lake, a ray at bumper and at roof height meets something drawn where it stops,
// and a car driven flat out at the edge stops in front of it, in the world and on its wheels.
TEST_F(DaySceneTest, TheWorldsEdgeIsSeenBeforeItIsHit) {
    Scene& s = E().Scenes().ActiveScene();
    auto error = SceneFile::Load("scenes/DayScene.json", s);
    ASSERT_FALSE(error) << error->message;
    Frames(1);
    PhysicsWorld& world = PhysicsWorld::Of(E());
    struct Side {
        const char* name;
        Vector3 outward;
    };
    for (const Side& side : {Side{"east", {1, 0, 0}}, Side{"west", {-1, 0, 0}},
                             Side{"north", {0, 0, 1}}, Side{"south", {0, 0, -1}}}) {
        const Vector3 along{side.outward.z, 0, side.outward.x};
        // Spots from corner to corner; the west and north edges cross the lake (x < -600,
        // z > 200), where the ray runs over the water.
        for (float a : {-690.0f, -350.0f, 0.0f, 300.0f, 450.0f, 690.0f}) {
            for (float height : {1.0f, 2.7f}) {
                const Vector3 from = side.outward * 640.0f + along * a + Vector3(0, height, 0);
                auto hit = world.Raycast(from, side.outward, 100, TriggerQuery::Ignore);
                ASSERT_TRUE(hit) << side.name << " " << a << ": nothing stops a car at the edge";
                EXPECT_GT(hit->distance, 50.0f) << side.name << " " << a << " " << height;
                EXPECT_LT(DistanceToDrawn(s, hit->point), 0.5f)
                    << side.name << " edge at " << a << ", " << height << " m up: the car is "
                    << "stopped by something not drawn at x " << hit->point.x << ", z "
                    << hit->point.z;
            }
        }
    }

    CarController& car = CarAssembly::Build("Player", {650, CarAssembly::kRideHeight + 0.2f, 300},
                                            glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
    car.usePlayerInput = false;
    car.SetInput({.throttle = 1});
    Frames(60 * 8);
    const Vector3 p = car.GetTransform().Position();
    EXPECT_LT(p.x, 700.0f);
    EXPECT_GT(p.x, 690.0f);
    EXPECT_NEAR(p.y, CarAssembly::kRideHeight, 0.3f);
}

}  // namespace
