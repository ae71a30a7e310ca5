// The whole open world as the game ships it: the city and the districts round it, cut into cells
// by the build and streamed around the real car. The car drives out of the city and along the
// motorway into the harbour with the cells loading ahead of it, what it took there stays taken
// while the harbour is away, and the world's new edge is seen before it is hit all round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/GameHooks.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "game/hud/Minimap.h"
#include "game/interaction/CheckTriggers.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/world/WorldStreamer.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// How far `point` lies from the nearest drawn surface (each renderer's mesh bounds at its
// object's pose) among the loaded scenes: 0 on or inside something the player sees.
float DistanceToDrawn(const SceneObject& o, const Vector3& point) {
    float best = 1e9f;
    if (const auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh) {
        const Transform& t = o.GetTransform();
        const Vector3 nearest =
            glm::clamp(t.InverseTransformPoint(point), r->mesh->BoundsMin(), r->mesh->BoundsMax());
        best = glm::length(t.TransformPoint(nearest) - point);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        best = std::min(best, DistanceToDrawn(o.Child(i), point));
    return best;
}

class LargeWorldTest : public TestSupport::EngineFixture {
protected:
    LargeWorldTest() {
        StuntDrive::RegisterContentTypes();
        Global::GlobalManager::Reset();
    }
    ~LargeWorldTest() override { Global::GlobalManager::Reset(); }

    // The real car at `at` facing `yaw` degrees (0 north, 90 east) in the shipped world: its
    // scene (cells/World.json, the "Day Scene"), whose streamer settles round the player's car on
    // the first frame. The car takes the player's input (the autopilot's) unless `byHand`, when
    // the test sets its controls.
    CarController& Start(const Vector3& at, float yaw, bool byHand) {
        CarController& car = CarAssembly::Build(
            "Player Car", at + Vector3(0, CarAssembly::kRideHeight + 0.2f, 0), Facing(yaw));
        car.usePlayerInput = !byHand;
        car.GetSceneObject().AddComponent<CheckTriggers>();
        auto error = SceneFile::Load("cells/World.json", E().Scenes().ActiveScene());
        EXPECT_FALSE(error) << error->ToString();
        SceneObject* world = Find("World streamer");
        streamer = world ? world->GetComponent<WorldStreamer>() : nullptr;
        if (!streamer) {
            ADD_FAILURE() << "cells/World.json has no streamer";
            streamer = &SceneObject::Create("World").AddComponent<WorldStreamer>();
        }
        Frames(1);
        EXPECT_FALSE(streamer->Index().cells.empty()) << "the streamer opened no cells";
        return car;
    }
    static Quaternion Facing(float yaw) { return Math::FromEuler({0, yaw, 0}); }
    void Teleport(CarController& car, const Vector3& at, float yaw) {
        car.GetSceneObject().GetTransform().SetPositionAndRotation(
            at + Vector3(0, CarAssembly::kRideHeight + 0.2f, 0), Facing(yaw));
        RigidBody* body = car.GetSceneObject().GetComponent<RigidBody>();
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        streamer->Settle();
        Frames(2);
    }
    // Cells within `metres` of the car that are not in yet.
    int Missing(const CarController& car, float metres) const {
        const Vector3 p = car.GetTransform().Position();
        int n = 0;
        for (size_t c = 0; c < streamer->Index().cells.size(); ++c)
            n += streamer->Index().cells[c].DistanceTo(p.x, p.z) < metres &&
                 streamer->ShownOf(c) != WorldStreamer::Shown::Full;
        return n;
    }
    SceneObject* Find(const std::string& path) { return E().Scenes().FindObject(path); }
    float DistanceToDrawn(const Vector3& point) {
        float best = 1e9f;
        for (size_t s = 0; s < E().Scenes().LoadedCount(); ++s) {
            const Scene& scene = E().Scenes().LoadedAt(s);
            for (size_t r = 0; r < scene.RootCount(); ++r)
                best = std::min(best, ::DistanceToDrawn(scene.Root(r), point));
        }
        return best;
    }

    // A map as the HUD has it, with 16 road bars; RoadsShown answers how many it shows.
    SceneObject& Map() {
        SceneObject& map = SceneObject::Create("Map");
        for (int i = 1; i <= 16; ++i) {
            SceneObject& bar = SceneObject::Create("Road " + std::to_string(i), &map);
            bar.AddComponent<RectTransform>();
            bar.AddComponent<Image>();
        }
        map.AddComponent<Minimap>();
        return map;
    }
    std::string NewErrors() {
        std::string out;
        for (const LogEntry& e : LogCapture().TakeNew())
            out += e.level == LogLevel::Error ? e.message + "\n" : "";
        return out;
    }
    static int RoadsShown(const SceneObject& map) {
        int n = 0;
        for (size_t i = 0; i < map.ChildCount(); ++i)
            n += map.Child(i).ActiveSelf();
        return n;
    }

    WorldStreamer* streamer = nullptr;
};

TEST_F(LargeWorldTest, TheCarDrivesOutAlongTheMotorwayIntoTheHarbourAndItsCoinsStayTaken) {
    // From the city's street 3 west out of the ring, across the country to the motorway, south
    // along it, west into the harbour and north up its avenue through the coins there.
    CarController& car = Start({-300, 0, 100}, 270, false);
    using Waypoint = StuntDrive::Autopilot::Waypoint;
    const std::vector<Waypoint> route = {{{-1700, 0, 100}, 150, 10},  {{-1745, 0, 60}, 60, 10},
                                         {{-1745, 0, -760}, 150, 10}, {{-1790, 0, -800}, 60, 10},
                                         {{-2215, 0, -800}, 130, 10}, {{-2250, 0, -760}, 50, 10},
                                         {{-2250, 0, 680}, 120, 12}};
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveWaypoints(
        "to the harbour", [&] { return route; }, 240);
    const int loadsAtStart = streamer->GetStats().fullLoads;
    const SceneObject& map = Map();
    int missing = 0, frames = 0, unmapped = 0;
    for (; frames < 60 * 240 && pilot.BeforeFrame(); ++frames) {
        Frames(1);
        missing += Missing(car, 150);
        // Every road the car drives is on the map (it looks the world up once a second).
        unmapped += frames > 60 && RoadsShown(map) == 0;
    }
    ASSERT_TRUE(pilot.Finished()) << frames << " " << car.GetTransform().Position().x << " "
                                  << car.GetTransform().Position().z << " loads "
                                  << streamer->GetStats().fullLoads << pilot.Report().dump(1);
    ASSERT_EQ(pilot.Failures(), 0) << pilot.Report().dump(1);
    EXPECT_EQ(missing, 0) << "cells were still out within 150 m of the car";
    EXPECT_EQ(unmapped, 0) << "frames with no road on the map";
    EXPECT_GE(streamer->GetStats().fullLoads - loadsAtStart, 20) << "the cells did not stream";
    const Vector3 at = car.GetTransform().Position();
    EXPECT_NEAR(at.x, -2250, 8);
    EXPECT_NEAR(at.y, CarAssembly::kRideHeight, 0.3f);

    const char* coin = "Coins/Harbour avenue coin 5";
    ASSERT_NE(Find(coin), nullptr);
    EXPECT_FALSE(Find(coin)->ActiveSelf()) << "the car missed the harbour's coins";
    const int32_t cash = Global::GlobalManager::Cash();
    EXPECT_GE(cash, 9 * 500);

    // Away to the city (the harbour unloads), back, and up the avenue again: nothing is paid.
    Teleport(car, {100, 0, -150}, 90);
    const int harbour = streamer->Find("Cell -9 0");
    ASSERT_GE(harbour, 0);
    EXPECT_NE(streamer->ShownOf(size_t(harbour)), WorldStreamer::Shown::Full);
    EXPECT_EQ(Find(coin), nullptr);
    // (from past the avenue's speed zone, which would pay for speed)
    Teleport(car, {-2250, 0, -320}, 0);
    ASSERT_NE(Find(coin), nullptr);
    EXPECT_FALSE(Find(coin)->ActiveSelf()) << "the coin is back after its cell came back";
    car.usePlayerInput = false;
    car.SetInput(DriverInput{1, 0, 0, 0, 0});
    Seconds(20);
    EXPECT_GT(car.GetTransform().Position().z, 300.0f);
    EXPECT_EQ(Global::GlobalManager::Cash(), cash);
}

// The car driven across cell borders on the streaming the game ships, west along street 3 out
// of the city and back: every cell it comes to was asked for in an earlier frame and read on the
// load worker, so no frame reads or parses one; none is missing near the car; a coin taken stays
// taken while its cell goes away and comes back; and nothing logs an error about it.
TEST_F(LargeWorldTest, CellsArriveAcrossTheirBordersWithoutAFrameReadingThem) {
    CarController& car = Start({-300, 0, 100}, 270, false);
    LogCapture().TakeNew();
    const size_t cells = streamer->Index().cells.size();
    // A coin by the start, taken.
    SceneObject* coin = nullptr;
    size_t coinCell = 0;
    for (size_t c = 0; c < cells && !coin; ++c) {
        Scene* scene = streamer->FullScene(c);
        SceneObject* coins = scene ? scene->Find("Coins") : nullptr;
        for (size_t i = 0; coins && i < coins->ChildCount() && !coin; ++i) {
            const Vector3 p = coins->Child(i).GetTransform().Position();
            if (std::hypot(p.x + 300, p.z - 100) < 250) {
                coin = &coins->Child(i);
                coinCell = c;
            }
        }
    }
    ASSERT_NE(coin, nullptr) << "no coin by street 3";
    const std::string coinPath = "Coins/" + coin->Name();
    coin->SetActive(false);

    using Waypoint = StuntDrive::Autopilot::Waypoint;
    const std::vector<Waypoint> route = {{{-1500, 0, 100}, 150, 10}, {{-300, 0, 100}, 150, 10}};
    StuntDrive::EngineAutomationHost host(E());
    StuntDrive::InstallAutomationHooks(E(), host);
    StuntDrive::Autopilot pilot(E(), host);
    pilot.DriveWaypoints(
        "out and back", [&] { return route; }, 120);
    std::vector<char> full(cells), asked(cells);
    for (size_t c = 0; c < cells; ++c)
        full[c] = streamer->ShownOf(c) == WorldStreamer::Shown::Full;
    int frames = 0, arrived = 0, unasked = 0, missing = 0;
    bool coinCellWent = false;
    for (; frames < 60 * 120 && pilot.BeforeFrame(); ++frames) {
        for (size_t c = 0; c < cells; ++c)
            asked[c] = streamer->LoadingFull(c);
        Frames(1);
        missing += Missing(car, 150);
        for (size_t c = 0; c < cells; ++c) {
            const bool now = streamer->ShownOf(c) == WorldStreamer::Shown::Full;
            if (now && !full[c]) {
                ++arrived;
                unasked += !asked[c];
            }
            full[c] = now;
        }
        coinCellWent |= !full[coinCell];
    }
    ASSERT_TRUE(pilot.Finished()) << pilot.Report().dump(1);
    EXPECT_GE(arrived, 10) << "the cells did not stream";
    EXPECT_EQ(unasked, 0) << "cells came in the frame that asked for them";
    EXPECT_EQ(streamer->GetStats().readsOnMainThread, 0) << "a frame read a cell's file";
    EXPECT_EQ(streamer->GetStats().failed, 0);
    EXPECT_EQ(missing, 0) << "cells were still out within 150 m of the car";
    EXPECT_TRUE(coinCellWent) << "the coin's cell never went away";
    ASSERT_NE(Find(coinPath), nullptr);
    EXPECT_FALSE(Find(coinPath)->ActiveSelf()) << "the coin taken is back";
    // (The coins the car drives through find no game to pay them here, and say so.)
    std::string streamingErrors;
    for (const LogEntry& e : LogCapture().TakeNew()) {
        if (e.level == LogLevel::Error && e.message.rfind("[game] Coins.Interact", 0) != 0)
            streamingErrors += e.message + "\n";
    }
    EXPECT_EQ(streamingErrors, "");
}

// All round the new edge (the fences in the north and east, the quay over the sea in the west,
// the cliffs in the south) a ray at bumper and at roof height meets something drawn where it
// stops, and a car driven flat out at each edge stops in front of it, on its wheels.
TEST_F(LargeWorldTest, TheWorldsNewEdgeIsSeenBeforeItIsHitAllRound) {
    struct Side {
        const char* name;
        Vector3 outward;
        float from;  // metres from the centre where the rays start
        float edge;  // where the ground ends
        float yaw;
    };
    const Side sides[] = {{"east", {1, 0, 0}, 2740, 2800, 90},
                          {"north", {0, 0, 1}, 2740, 2800, 0},
                          {"west", {-1, 0, 0}, 2580, 2625, 270},
                          {"south", {0, 0, -1}, 2700, 2800, 180}};
    CarController& car = Start({2740, 0, 0}, 90, true);
    for (const Side& side : sides) {
        const Vector3 along{side.outward.z, 0, side.outward.x};
        for (float a : {-2500.0f, -1500.0f, 0.0f, 300.0f, 1500.0f, 2500.0f}) {
            const Vector3 spot = side.outward * side.from + along * a;
            Teleport(car, spot - side.outward * 20.0f, side.yaw);
            for (float height : {1.0f, 2.7f}) {
                auto hit = PhysicsWorld::Of(E()).Raycast(spot + Vector3(0, height, 0), side.outward,
                                                         150, TriggerQuery::Ignore);
                ASSERT_TRUE(hit) << side.name << " " << a << ": nothing stops a car at the edge";
                EXPECT_GT(hit->distance, 30.0f) << side.name << " " << a << " " << height;
                EXPECT_LT(DistanceToDrawn(hit->point), 0.5f)
                    << side.name << " edge at " << a << ", " << height << " m up: the car is "
                    << "stopped by something not drawn at x " << hit->point.x << ", z "
                    << hit->point.z;
            }
        }
        // Flat out at the edge from 40 m further in: the car ends up short of it, on its wheels.
        const float start = side.from - 40;
        Teleport(car, side.outward * start + along * 1200.0f, side.yaw);
        car.SetInput({.throttle = 1});
        Seconds(7);
        car.SetInput({});
        const Vector3 p = car.GetTransform().Position();
        const float out = glm::dot(p, side.outward);
        EXPECT_LT(out, side.edge) << side.name << ": the car got past the edge";
        EXPECT_GT(out, start + 20) << side.name << ": the car did not drive to the edge";
        EXPECT_NEAR(p.y, CarAssembly::kRideHeight, 0.4f) << side.name;
    }
}

}  // namespace

namespace {

// Every cell of the shipped world, and its far version, loads without an error.
TEST_F(LargeWorldTest, EveryCellLoads) {
    Start({350, 0, 2300}, 0, true);
    const int cells = int(streamer->Index().cells.size());
    streamer->farRadius = 1e9f;  // every far version, then every cell in full
    streamer->Settle();
    int farOnes = 0;  // the cells away from the car that have a far version
    for (size_t c = 0; c < streamer->Index().cells.size(); ++c)
        farOnes += !streamer->Index().cells[c].far.empty() && !streamer->FullScene(c);
    streamer->loadRadius = streamer->unloadRadius = 1e9f;
    streamer->Settle();
    const WorldStreamer::Stats& stats = streamer->GetStats();
    EXPECT_EQ(stats.failed, 0);
    EXPECT_EQ(stats.fullLoads, cells);
    EXPECT_EQ(stats.farLoads, farOnes);
    EXPECT_GT(farOnes, cells / 2);
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace

namespace {

// Ramps, drawn and made solid by their parts, stream with the cell they stand in (they were once
// all cut into the centre's cell, so a car that came from afar found no jumps in the parks).
TEST_F(LargeWorldTest, RampsAreThereWhenTheCarArrivesFromAfar) {
    CarController& car = Start({-2250, 0, 0}, 0, true);
    struct Place {
        Vector3 at;
        const char* ramp;
    };
    for (const Place& p : {Place{{330, 0, -575}, "Stunt park/Big air"},
                           Place{{-900, 0, -2220}, "Canyon park/Jump 2"},
                           Place{{-250, 0, -150}, "Ramps/Small ramp 2"}}) {
        Teleport(car, {-2250, 0, 0}, 0);
        Teleport(car, p.at, 90);
        const SceneObject* ramp = Find(p.ramp);
        ASSERT_NE(ramp, nullptr) << p.ramp;
        const SceneObject* slope = ramp->Find("Slope");
        ASSERT_NE(slope, nullptr) << p.ramp;
        const Vector3 d = slope->GetTransform().Position() - p.at;
        EXPECT_LT(std::hypot(d.x, d.z), 150.0f) << p.ramp << " is not where the test looks";
    }
}

}  // namespace
