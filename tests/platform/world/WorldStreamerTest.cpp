/*
 * Cuts a small generated world into cells with the real command line tool, then moves a target
 * along it and checks which version of each cell the streamer shows. A cell near the target is
 * shown in full, one far away as a lighter far version, and the base is there all the time. The
 * fixture writes the world, runs the tool, points the asset roots at the result and opens the
 * index; the tests then place the car and either run frames, to see the loading step by step, or
 * call Settle to reach the end state. The streamer's counters show how much work was done on the
 * way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneTypes.h"
#include "platform/world/CellIndex.h"
#include "platform/world/WorldStreamer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

constexpr int kCells = 8;
constexpr float kCell = 100;
constexpr float kSeen = 150;  // no cell may appear closer to the eye than this

// A strip of eight 100 m cells along +x: ground in each, a building in each, a coin and a
// loose crate in cell 5, and a road longer than a cell that is never streamed.
std::string StripWorld() {
    // Builds the JSON by hand. Tile i is centred at 50 + 100 * i and is 100 wide, so tile 5 covers
    // x 500 to 600, which is where the coins and the crate stand. All z positions lie between 0
    // and 100, so the cells form a single row and the second number in their names stays 0.
    std::string objects;
    // Puts a comma before each object except the first, as JSON allows no trailing one.
    auto add = [&](const std::string& o) { objects += (objects.empty() ? "" : ",\n") + o; };
    std::string ground, city;
    for (int i = 0; i < kCells; ++i) {
        const std::string x = std::to_string(50 + 100 * i);
        ground += std::string(i ? "," : "") + R"({"name": "Tile )" + std::to_string(i) +
                  R"(", "transform": {"position": [)" + x +
                  R"(, -0.5, 50], "scale": [100, 1, 100]}, "components": [{"type": "MeshRenderer"},
                   {"type": "BoxCollider"}]})";
        // The window is a child with a mesh of its own, the small detail that a far version is
        // expected to drop.
        city += std::string(i ? "," : "") + R"({"name": "Block )" + std::to_string(i) +
                R"(", "transform": {"position": [)" + x +
                R"(, 10, 80], "scale": [20, 20, 20]}, "components": [{"type": "MeshRenderer"},
                 {"type": "BoxCollider"}], "children": [{"name": "Window",
                 "transform": {"position": [0, 0, -0.5], "scale": [0.1, 0.1, 0.1]},
                 "components": [{"type": "MeshRenderer"}]}]})";
    }
    add(R"({"name": "Ground", "children": [)" + ground + "]}");
    add(R"({"name": "City", "children": [)" + city + "]}");
    // 800 m long and centred at 400, the road spans all eight cells and fits in none.
    add(R"({"name": "Roads", "children": [{"name": "Main road", "transform": {"position": [400, 0.02, 20],
           "scale": [800, 0.04, 12]}, "components": [{"type": "MeshRenderer"}]}]})");
    add(R"({"name": "Coins", "children": [
           {"name": "Coin 1", "transform": {"position": [540, 1, 20]},
            "components": [{"type": "SphereCollider", "fields": {"radius": 1.5, "isTrigger": true}}]},
           {"name": "Coin 2", "transform": {"position": [560, 1, 20]},
            "components": [{"type": "SphereCollider", "fields": {"radius": 1.5, "isTrigger": true}}]}]})");
    // The crate starts kinematic, so a test can switch that off and tell a kept change from the
    // file's value.
    add(R"({"name": "Props", "children": [{"name": "Crate", "transform": {"position": [550, 0.6, 30]},
           "components": [{"type": "BoxCollider"},
                          {"type": "RigidBody", "fields": {"mass": 20, "isKinematic": true}}]}]})");
    return "{\"objects\": [" + objects + "]}";
}

class WorldStreamerTest : public TestSupport::EngineFixture {
protected:
    // The order matters: types are registered before anything loads, the tool needs the world file
    // on disk, and the roots must point at the temporary folder before Open can find
    // "cells/index.json". The radii leave a 100 m band, from 200 to 300, in which a cell stays as
    // it is.
    void SetUp() override {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterSceneTypes();
        std::ofstream(dir / "world.json") << StripWorld();
        // Paths are quoted because a temporary folder may contain spaces. Just the standard output
        // is dropped, so the tool's error messages still show up.
        const std::string cut = std::string("python3 '") + SD_CELLS_TOOL +
                                "' --cell 100 --world '" + (dir / "world.json") + "' '" +
                                dir.Path() + "' > /dev/null";
        // A nonzero status ends the setup, and the failure prints the whole command so it can be
        // run by hand.
        ASSERT_EQ(std::system(cut.c_str()), 0) << cut;
        Assets::Instance().SetRoots({dir.Path()});
        car = &SceneObject::Create("Car");
        streamer = &SceneObject::Create("World").AddComponent<WorldStreamer>();
        streamer->loadRadius = 200;
        streamer->unloadRadius = 300;
        ASSERT_TRUE(streamer->Open("cells/index.json"));
        streamer->SetTarget(car);
    }
    // The Assets instance is shared by the whole process, so the default roots go back in before
    // other tests look for files there.
    void TearDown() override { Assets::Instance().SetRoots(Assets::DefaultRoots()); }

    // z 20 lies inside the row of cells, so the distance to a cell depends on x alone: from x 350,
    // cell 5 starts at 500 and is 150 m away.
    void Place(float x) { car->GetTransform().SetPosition({x, 1, 20}); }
    // Looks the cell up by name, so the tests do not depend on the order in which the index lists
    // the cells.
    size_t Cell(int x) { return size_t(streamer->Find("Cell " + std::to_string(x) + " 0")); }
    WorldStreamer::Shown ShownOf(int x) { return streamer->ShownOf(Cell(x)); }
    // Null when the cell is not loaded in full as well as when the path is not in it. The object
    // belongs to the loaded scene, so it has to be fetched again after the cell has been away.
    SceneObject* InCell(int x, const std::string& path) {
        Scene* s = streamer->FullScene(Cell(x));
        return s ? s->Find(path) : nullptr;
    }

    TestSupport::TempDir dir;
    SceneObject* car = nullptr;
    WorldStreamer* streamer = nullptr;
};

TEST_F(WorldStreamerTest, TheToolCutsTheWorldIntoCellsWithABaseAndFarVersions) {
    const CellIndex& index = streamer->Index();
    EXPECT_EQ(index.cellSize, kCell);
    ASSERT_EQ(index.cells.size(), size_t(kCells));
    for (int i = 0; i < kCells; ++i) {
        const CellIndex::Cell& c = index.cells[Cell(i)];
        // Bounds may be larger than the grid square, but not smaller.
        EXPECT_LE(c.minX, i * kCell);
        EXPECT_GE(c.maxX, (i + 1) * kCell);
    }
    Place(-1000);
    streamer->Settle();
    // The road wider than a cell is in the base, there wherever the car is.
    EXPECT_NE(E().Scenes().FindObject("Roads/Main road"), nullptr);
    // Far from the car every cell shows its far version: meshes without colliders or detail.
    Scene* far = E().Scenes().Find("Cell 5 0 (far)");
    ASSERT_NE(far, nullptr);
    SceneObject* block = far->Find("City (far)/Block 5");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(block->ChildCount(), 0u);
    // The coins and the crate have colliders but no mesh, so nothing of them is left in a far
    // version.
    EXPECT_EQ(far->Find("Coins/Coin 1"), nullptr);
    EXPECT_EQ(far->Find("Props/Crate"), nullptr);
    EXPECT_EQ(E().Scenes().FindObject("Coins/Coin 1"), nullptr);
}

TEST_F(WorldStreamerTest, DrivingAcrossLoadsAheadUnloadsBehindAndNeverLeavesAHole) {
    // 250 m before the first cell, outside the load radius of 200, so the drive starts with no
    // full loads.
    Place(-250);
    streamer->Settle();
    const int before = streamer->GetStats().fullLoads;
    EXPECT_EQ(before, 0);
    // 250 km/h, one frame at a time, from before the strip to past its end.
    const float step = 250 / 3.6f / 60;
    for (float x = -250; x < 1100; x += step) {
        Place(x);
        Frames(1);
        for (int i = 0; i < kCells; ++i) {
            const float d = streamer->Index().cells[Cell(i)].DistanceTo(x, 20);
            SCOPED_TRACE("car at x " + std::to_string(x) + ", cell " + std::to_string(i));
            if (d < kSeen) {
                ASSERT_EQ(ShownOf(i), WorldStreamer::Shown::Full);
            }
            // Unloading may lag behind, so the far version is demanded only beyond 300 + 200 = 500
            // m. In between either version is accepted, but never an empty place.
            if (d > streamer->unloadRadius + 2 * kCell) {
                ASSERT_EQ(ShownOf(i), WorldStreamer::Shown::Far);
            }
            ASSERT_NE(ShownOf(i), WorldStreamer::Shown::None);
        }
    }
    Frames(kCells * 2);
    // Every cell came and went once; at the far end only the last one is within reach.
    EXPECT_EQ(streamer->GetStats().fullLoads, kCells);
    // The drive ends just short of x 1100, less than 300 m from cell 7, which ends at 800, so that
    // cell stays. Cell 6 ends at 700, some 400 m back, and is gone.
    EXPECT_EQ(streamer->GetStats().fullUnloads, kCells - 1);
    EXPECT_EQ(ShownOf(kCells - 1), WorldStreamer::Shown::Full);
    EXPECT_EQ(streamer->GetStats().failed, 0);
}

TEST_F(WorldStreamerTest, LoadsSpreadOverFramesAndAGapBetweenRadiiStopsFlicker) {
    Place(350);
    // With radius 0 not even cell 3 loads, though the car stands in it. Raising the radius
    // afterwards makes all the requests start from a known moment.
    streamer->loadRadius = 0;
    streamer->Settle();
    // Five cells come within reach at once: nearest first, one under way at a time, each read
    // beside the frame that asks for it and built in the next, its far version shown until then.
    streamer->loadRadius = 200;
    Frames(1);
    EXPECT_EQ(streamer->GetStats().fullLoads, 0);
    EXPECT_EQ(streamer->Loading(), 1);
    EXPECT_EQ(ShownOf(3), WorldStreamer::Shown::Far);
    Frames(1);
    EXPECT_EQ(streamer->GetStats().fullLoads, 1);
    EXPECT_EQ(ShownOf(3), WorldStreamer::Shown::Full);
    EXPECT_EQ(ShownOf(5), WorldStreamer::Shown::Far);
    // Cells 1 to 5 lie within 200 m of x 350. The first frame only asks and the second builds cell
    // 3, so four more frames finish the other four.
    Frames(4);
    EXPECT_EQ(streamer->GetStats().fullLoads, 5);
    EXPECT_EQ(streamer->Loading(), 0);
    // Cell 6 is 250 m off from x 350: beyond loading, within keeping, so it stays either way.
    const std::pair<float, WorldStreamer::Shown> cases[] = {
        {350, WorldStreamer::Shown::Far},  {450, WorldStreamer::Shown::Full},
        {350, WorldStreamer::Shown::Full}, {305, WorldStreamer::Shown::Full},
        {295, WorldStreamer::Shown::Far},  {350, WorldStreamer::Shown::Far}};
    for (auto [x, shown] : cases) {
        Place(x);
        Frames(6);
        EXPECT_EQ(ShownOf(6), shown) << "car at x " << x;
    }
}

TEST_F(WorldStreamerTest, ACellKeepsWhatHappenedInItWhileAway) {
    Place(550);
    streamer->Settle();
    SceneObject* coin = InCell(5, "Coins/Coin 1");
    SceneObject* crate = InCell(5, "Props/Crate");
    ASSERT_TRUE(coin && crate);
    // Three kinds of change are made: the active state, the kinematic flag and the position with
    // its rotation. Each differs from the file, so a cell rebuilt from the file alone would fail
    // the checks.
    coin->SetActive(false);
    crate->GetComponent<RigidBody>()->SetKinematic(false);
    const Vector3 moved{553, 0.6f, 34};
    crate->GetTransform().SetPositionAndRotation(moved, Math::FromEuler({0, 40, 0}));

    // The second trip starts from a restored cell, so it shows that the kept state survives being
    // saved and applied again.
    for (int trip = 0; trip < 2; ++trip) {
        Place(-1000);
        streamer->Settle();
        ASSERT_EQ(ShownOf(5), WorldStreamer::Shown::Far);
        Place(550);
        streamer->Settle();
        coin = InCell(5, "Coins/Coin 1");
        crate = InCell(5, "Props/Crate");
        ASSERT_TRUE(coin && crate);
        EXPECT_FALSE(coin->ActiveSelf()) << "trip " << trip;
        // The untouched coin of the same cell stays active, so the state is kept per object.
        EXPECT_TRUE(InCell(5, "Coins/Coin 2")->ActiveSelf());
        EXPECT_LT(glm::length(crate->GetTransform().Position() - moved), 0.01f);
        EXPECT_NEAR(crate->GetTransform().EulerAngles().y, 40, 0.1f);
        EXPECT_FALSE(crate->GetComponent<RigidBody>()->IsKinematic());
    }
    // Other cells kept nothing of it.
    EXPECT_TRUE(InCell(4, "Ground/Tile 4")->ActiveSelf());
}

// A far version that went away while its cell was in full comes back from its kept parse, not
// read again, as long as the cache has room; with none it is read again.
TEST_F(WorldStreamerTest, AFarVersionComingBackIsBuiltFromItsKeptParse) {
    // The same trip runs with the default cache and with none. Reopening the index starts the far
    // versions afresh, and the counters are compared as differences because they may carry over
    // from the first round.
    for (const size_t bytes : {streamer->farCacheBytes, size_t(0)}) {
        SCOPED_TRACE("cache of " + std::to_string(bytes) + " bytes");
        ASSERT_TRUE(streamer->Open("cells/index.json"));
        streamer->farCacheBytes = bytes;
        const WorldStreamer::Stats before = streamer->GetStats();
        Place(-1000);
        streamer->Settle();
        Place(550);
        streamer->Settle();
        // From x 550 the cells within 200 m are 3 to 7, so five far versions give way to full
        // cells and must come back later.
        int full = 0;
        for (int i = 0; i < kCells; ++i)
            full += ShownOf(i) == WorldStreamer::Shown::Full;
        ASSERT_GT(full, 0);
        Place(-1000);
        streamer->Settle();
        const WorldStreamer::Stats& after = streamer->GetStats();
        EXPECT_EQ(after.farCacheHits - before.farCacheHits, bytes ? full : 0);
        // farLoads counts a far version whether or not it came from the cache: 8 at first and 5 on
        // the return make 13 in both rounds. Only the hits differ, 5 against 0.
        EXPECT_EQ(after.farLoads - before.farLoads, kCells + full);
        EXPECT_LE(after.farCacheBytesUsed, bytes);
        Scene* far = E().Scenes().Find("Cell 5 0 (far)");
        ASSERT_NE(far, nullptr);
        EXPECT_NE(far->Find("City (far)/Block 5"), nullptr);
    }
}

TEST_F(WorldStreamerTest, ABadIndexIsRefusedNamingFileAndEntry) {
    // Each text breaks one rule: no cell size, three bounds instead of four, x0 of 5 above x1 of
    // 1, a file path leading out of the folder, and a name used twice. The second string is what
    // the message must say after the file name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"cells": []})", "\"cellSize\""},
        {R"({"cellSize": 100, "cells": [{"name": "A", "bounds": [0, 0, 1], "file": "a.json"}]})",
         "cells[0]: \"bounds\""},
        {R"({"cellSize": 100, "cells": [{"name": "A", "bounds": [5, 0, 1, 1], "file": "a.json"}]})",
         "cells[0]: \"bounds\" must have x0 <= x1"},
        {R"({"cellSize": 100, "cells": [{"name": "A", "bounds": [0, 0, 1, 1], "file": "../a.json"}]})",
         "cells[0]: \"file\""},
        {R"({"cellSize": 100, "cells": [{"name": "A", "bounds": [0, 0, 1, 1], "file": "a.json"},
                                        {"name": "A", "bounds": [0, 0, 1, 1], "file": "b.json"}]})",
         "cells[1]: cell \"A\" is listed twice"},
    };
    for (auto [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(CellIndex::Parse("cells/index.json", text, error));
        EXPECT_NE(error.find(std::string("cells/index.json: ") + expected), std::string::npos)
            << error;
    }
    // A cell or far version whose file is gone is reported once and left out; the rest stream on.
    std::filesystem::remove(dir / "cells/Cell 5 0.json");
    std::filesystem::remove(dir / "cells/Far 0 0.json");
    Place(550);
    streamer->Settle();
    // Extra frames give the streamer the chance to try again; the count staying at 2 shows that it
    // does not.
    Frames(3);
    EXPECT_EQ(streamer->GetStats().failed, 2);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "cell \"Cell 5 0\" does not load"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "cell \"Cell 0 0 (far)\" does not load"));
    // Cell 0 is 450 m away, too far to load in full, and its far version is missing, so nothing is
    // left to show.
    EXPECT_EQ(ShownOf(0), WorldStreamer::Shown::None);
    EXPECT_EQ(ShownOf(1), WorldStreamer::Shown::Far);
    EXPECT_EQ(ShownOf(4), WorldStreamer::Shown::Full);
}

}  // namespace
