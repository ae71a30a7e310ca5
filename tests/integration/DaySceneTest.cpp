// The city at the heart of the open world (scenes/DayScene.json) loads headless with everything
// the game promises in it, and the real car drives on it: it settles on the spawn crossing and
// follows the first path guides. (The mission markers the guides lead to belong to the gameplay
// scene: LevelCoursesTest; the districts round the city and the world's edge: LargeWorldTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/GameHooks.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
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

class DaySceneTest : public TestSupport::EngineFixture {
protected:
    DaySceneTest() { StuntDrive::RegisterContentTypes(); }
};

// Every trigger enter and exit the car hears, in order.
class TriggerLog : public Component {
public:
    struct Event {
        const Collider* trigger;
        std::string path;
        bool enter;
    };
    std::vector<Event> events;
    void OnTriggerEnter(Collider& other) override { Add(other, true); }
    void OnTriggerExit(Collider& other) override { Add(other, false); }

private:
    void Add(Collider& c, bool enter) { events.push_back({&c, c.GetSceneObject().Path(), enter}); }
};

// How far `point` is from the car's solids (its chassis box and its cabin box), 0 inside.
float DistanceToCar(const Transform& car, const Vector3& point) {
    struct Part {
        Vector3 center, half;
    };
    const Part parts[] = {{{0, 0.05f, 0}, {0.9f, 0.3f, 2.1f}},
                          {{0, 0.6f, -0.25f}, {0.75f, 0.275f, 1.05f}}};
    const Vector3 local = glm::inverse(car.Rotation()) * (point - car.Position());
    float best = 1e9f;
    for (const Part& p : parts) {
        const Vector3 d = glm::max(glm::abs(local - p.center) - p.half, Vector3(0));
        best = std::min(best, glm::length(d));
    }
    return best;
}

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

// The real car driven round a stretch of the shipped world, past coins and loose props and
// slowly through a speed zone: it takes exactly the coins its body passes through (a coin's
// sphere reaches 1.6 m out), each of its two solids enters every trigger it meets before
// leaving it and never twice at once, and the zone is entered once and left once. Meanwhile the
// world's triggers rest in their pairs untouched and most of its props are parked out of
// Bullet's world.
TEST_F(DaySceneTest, TheCarTakesTheCoinsItDrivesThroughAndEntersEveryTriggerOnceBeforeLeavingIt) {
    Scene& s = E().Scenes().ActiveScene();
    auto error = SceneFile::Load("scenes/DayScene.json", s);
    ASSERT_FALSE(error) << error->message;
    CarController& car = CarAssembly::Build("Player", {100, CarAssembly::kRideHeight + 0.3f, -150});
    // Ahead of the relay: a coin taken leaves the world, and nobody after hears of it.
    auto& log = car.GetSceneObject().AddComponent<TriggerLog>();
    car.GetSceneObject().AddComponent<::CheckTriggers>();
    Frames(60);
    EXPECT_GT(PhysicsWorld::Of(E()).ParkedCount(), 10u);

    struct CoinSeen {
        SceneObject* object;
        Vector3 at;
        float nearest = 1e9f;
    };
    std::vector<CoinSeen> coins;
    const SceneObject* group = s.Find("Coins");
    ASSERT_TRUE(group);
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        SceneObject& coin = const_cast<SceneObject&>(group->Child(i));
        coins.push_back({&coin, coin.GetTransform().Position()});
    }
    SceneObject* zone = s.Find("Speed zones/Speed zone 3");
    ASSERT_TRUE(zone);
    ASSERT_NEAR(zone->GetTransform().Position().x, 100, 1);
    const int cashBefore = Global::GlobalManager::Cash();

    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveTo("east", {350, 0, -150}, 70, 12, 40)
        .DriveTo("north", {350, 0, 350}, 70, 12, 50)
        .DriveTo("west", {100, 0, 350}, 70, 12, 40)
        .DriveTo("slowly through the zone", {100, 0, 450}, 20, 8, 30);
    for (int f = 0; f < 60 * 160 && pilot.BeforeFrame(); ++f) {
        Frames(1);
        const Transform& t = car.GetTransform();
        for (CoinSeen& c : coins)
            c.nearest = std::min(c.nearest, DistanceToCar(t, c.at));
    }
    ASSERT_TRUE(pilot.Finished());
    EXPECT_EQ(pilot.Failures(), 0) << pilot.Report().dump(1);

    // The body is sampled once a frame (at most 0.35 m apart at this speed): only coins clearly
    // in or clearly out are judged.
    int taken = 0, passed = 0;
    for (const CoinSeen& c : coins) {
        const bool gone = !c.object->ActiveSelf();
        if (c.nearest < 1.6f - 0.4f) {
            EXPECT_TRUE(gone) << c.object->Path() << " was driven through and stayed";
            ++passed;
        } else if (c.nearest > 1.6f + 0.4f) {
            EXPECT_FALSE(gone) << c.object->Path() << " was " << c.nearest << " m off and went";
        }
        taken += gone;
    }
    EXPECT_GE(passed, 15);
    EXPECT_GE(taken, passed);

    // A pair is per collider: the chassis and the cabin each enter and leave.
    std::map<const Collider*, int> inside;
    std::vector<bool> zoneEvents;
    for (const TriggerLog::Event& e : log.events) {
        int& n = inside[e.trigger];
        n += e.enter ? 1 : -1;
        EXPECT_TRUE(n >= 0 && n <= 2)
            << (e.enter ? "entered again: " : "left unentered: ") << e.path;
        if (e.path == zone->Path())
            zoneEvents.push_back(e.enter);
    }
    // Too slow to pay: the zone stays, and the car is in it for a while, then out.
    EXPECT_EQ(zoneEvents, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(zone->ActiveSelf());
    EXPECT_GT(Global::GlobalManager::Cash(), cashBefore);
    // The world alone has no game or screen manager to tell of the coins.
    for (const LogEntry& e : LogCapture().TakeNew()) {
        if (e.level == LogLevel::Error) {
            EXPECT_TRUE(e.message.find("is missing; skipped") != std::string::npos ||
                        e.message.find("no UIManager") != std::string::npos)
                << e.message;
        }
    }
}

// A loose prop rests out of Bullet's world while nothing is near, and the car still hits it:
// the prop is back in time, is knocked free (no longer kinematic) and flies off.
TEST_F(DaySceneTest, AParkedPropIsKnockedFreeWhenTheCarHitsIt) {
    Scene& s = E().Scenes().ActiveScene();
    auto error = SceneFile::Load("scenes/DayScene.json", s);
    ASSERT_FALSE(error) << error->message;
    CarController& car = CarAssembly::Build("Player", {100, CarAssembly::kRideHeight + 0.3f, -150});
    car.GetSceneObject().AddComponent<::CheckTriggers>();
    Frames(60);
    // The prop placed beside the road south of the spawn crossing.
    const Vector3 spot(109.5f, 0, -180);
    RigidBody* prop = nullptr;
    const SceneObject* props = s.Find("Props");
    ASSERT_TRUE(props);
    for (size_t i = 0; i < props->ChildCount(); ++i) {
        const SceneObject& o = props->Child(i);
        Vector3 d = o.GetTransform().Position() - spot;
        if (glm::length(Vector3(d.x, 0, d.z)) < 1)
            prop = o.GetComponent<RigidBody>();
    }
    ASSERT_TRUE(prop);
    EXPECT_TRUE(prop->IsKinematic());
    EXPECT_TRUE(prop->IsParked());
    const Vector3 before = prop->GetTransform().Position();

    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveTo("at the prop", spot + Vector3(0, 0, -3), 40, 1.5f, 15);
    for (int f = 0; f < 60 * 20 && pilot.BeforeFrame(); ++f)
        Frames(1);
    Frames(30);
    EXPECT_FALSE(prop->IsKinematic());
    EXPECT_GT(glm::length(prop->GetTransform().Position() - before), 1.0f);
}

// The roads are clear to drive: along every road line, across its width and up to a car's roof,
// nothing solid stands but the ramps and the loose props the world puts there on purpose (the
// buildings, lamp posts, trees and posters beside the roads, and the stunt areas off them,
// keep out).
TEST_F(DaySceneTest, NothingSolidStandsOnTheRoadsButTheirRampsAndProps) {
    Scene& s = E().Scenes().ActiveScene();
    auto error = SceneFile::Load("scenes/DayScene.json", s);
    ASSERT_FALSE(error) << error->message;
    Frames(1);
    PhysicsWorld& world = PhysicsWorld::Of(E());
    const float lines[] = {-520, -400, -150, 100, 350, 520};
    auto meant = [](const SceneObject* o) {
        for (; o; o = o->Parent()) {
            if (!o->Parent())
                return o->Name() == "Ramps" || o->Name() == "Props";
        }
        return false;
    };
    int checked = 0;
    for (const float line : lines) {
        for (const bool avenue : {true, false}) {
            for (int step = 0; step <= 90; ++step) {
                const float across = -6.75f + 0.15f * float(step);
                for (const float height : {0.6f, 2.2f}) {
                    const Vector3 dir = avenue ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
                    Vector3 from = avenue ? Vector3(line + across, height, -527)
                                          : Vector3(-527, height, line + across);
                    for (float left = 1054; left > 0;) {
                        auto hit = world.Raycast(from, dir, left, TriggerQuery::Ignore);
                        if (!hit)
                            break;
                        const SceneObject& o = hit->GetCollider()->GetSceneObject();
                        ASSERT_TRUE(meant(&o)) << o.Path() << " stands on the road at x "
                                               << hit->point.x << ", z " << hit->point.z;
                        from = hit->point + dir * 0.5f;
                        left -= hit->distance + 0.5f;
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 12 * 91 * 2);
}

}  // namespace
