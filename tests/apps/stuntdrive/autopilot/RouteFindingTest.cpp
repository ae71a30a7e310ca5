// The route's own pieces: the way by road over the open world's grid, the level routes file,
// and the ledger that says where cash came from.
#include <gtest/gtest.h>

#include "apps/stuntdrive/autopilot/AutopilotRoute.h"
#include "apps/stuntdrive/autopilot/CashLedger.h"
#include "apps/stuntdrive/autopilot/RoadGrid.h"
#include "apps/stuntdrive/autopilot/WorldLayout.h"
#include "game/state/GlobalManager.h"
#include "game/world/Coins.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace StuntDrive;

namespace {

std::string Describe(const std::vector<Vector3>& route) {
    std::string out;
    for (const Vector3& p : route)
        out += "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ") ";
    return out;
}

// The ways by road follow the roads the world generator lays, read from the same file.
TEST(WorldLayout, TheShippedRoadsAndABadFileNamed) {
    const WorldLayout& shipped = ShippedWorldLayout();
    EXPECT_EQ(shipped.lines, (std::vector<float>{-520, -400, -150, 100, 350, 520}));
    EXPECT_EQ(shipped.ring, 520);
    EXPECT_EQ(shipped.spawn.x, 100);
    EXPECT_EQ(shipped.spawn.z, -150);

    const std::pair<const char*, const char*> bad[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"ring": 520, "spawn": [0, 0, 0]})", "\"roads\" must be a list of numbers"},
        {R"({"roads": [1, "2"], "ring": 520, "spawn": [0, 0, 0]})",
         "\"roads\" must be a list of numbers"},
        {R"({"roads": [], "ring": -1, "spawn": [0, 0, 0]})", "\"ring\" must be a positive number"},
        {R"({"roads": [], "ring": 5, "spawn": [0, 0]})", "\"spawn\" must be [x, y, z]"},
    };
    for (const auto& [text, message] : bad) {
        std::string error;
        EXPECT_FALSE(ParseWorldLayout(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(RoadRoute, FollowsTheGridAndNeverRunsIntoARampsBack) {
    // Small ramp 1: on the avenue at x = 100, rising northward from z = -300 to -290.
    const std::vector<Ramp> ramps = {{{100, 0, -300}, {0, 0, 1}, 10, 10}};
    const struct {
        Vector3 from, to;
        const char* route;
    } cases[] = {
        // Along one road: straight there.
        {{100, 0, -150}, {100, 0, 60}, "(100, 60) "},
        // Onto the cross street at the next crossing.
        {{100, 0, -150}, {300, 0, 100}, "(100, 100) (300, 100) "},
        // Northward up the ramp is allowed...
        {{100, 0, -470}, {100, 0, -200}, "(100, -200) "},
        // ...southward over it is not: round by a neighbouring avenue.
        {{100, 0, -200},
         {100, 0, -470},
         "(100, -150) (-150, -150) (-150, -400) (100, -400) (100, -470) "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(RoadRoute(c.from, c.to, ramps)), c.route)
            << Describe({c.from}) << "to " << Describe({c.to});
}

TEST(LevelRoutes, ReadsEachLevelsWaypointsSpeedsRadiusAndBoost) {
    const std::string text = R"({"levels": [
        {"level": 1, "radius": 5, "waypoints": [[1, 2, 3], [4, 5, 6]], "cruiseKmh": [40, 70],
         "boost": [false, true]},
        {"level": 2, "waypoints": [[0, 0, 0], "x"]}]})";
    std::string error;
    auto one = LevelWaypoints(text, 0, error);
    ASSERT_EQ(one.size(), 2u) << error;
    EXPECT_EQ(one[1].point, Vector3(4, 5, 6));
    EXPECT_EQ(one[1].cruiseKmh, 70);
    EXPECT_EQ(one[0].radius, 5);
    EXPECT_FALSE(one[0].boost);
    EXPECT_TRUE(one[1].boost);
    EXPECT_TRUE(LevelWaypoints(text, 1, error).empty());
    EXPECT_EQ(error, "level 2: waypoint 2 is not [x, y, z]: \"x\"");
    EXPECT_TRUE(LevelWaypoints(text, 4, error).empty());
    EXPECT_EQ(error, "no route for level 5");
    EXPECT_TRUE(LevelWaypoints("{", 0, error).empty());
    EXPECT_TRUE(error.starts_with("not valid JSON at line 1, column 2: ")) << error;
}

// A file of the wrong shape or with numbers no float holds gives an error (or a level without a
// route), never an exception out of the autopilot.
TEST(LevelRoutes, WrongTypesAndHugeNumbersAreErrors) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"levels": [{"level": 1}, {"level": "1", "waypoints": [[0, 0, 0]]}]})",
         "levels[1]: \"level\" must be a whole number"},
        {R"({"levels": [{"level": 1, "radius": 1e300, "waypoints": [[0, 0, 0]]}]})",
         "level 1: \"waypoints\", \"cruiseKmh\" and \"boost\" must be lists, \"radius\" a number"},
        {R"({"levels": [{"level": 1, "waypoints": [[1e300, 0, 0]]}]})",
         "level 1: waypoint 1 is not [x, y, z]: [1e+300,0,0]"},
        {R"({"levels": [{"level": 1, "waypoints": [[1e400, 0, 0]]}]})",
         "not valid JSON at line 1, column "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(LevelWaypoints(c.text, 0, error).empty()) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " -> " << error;
    }
    // A speed no float holds is no speed: the default is used.
    std::string error;
    auto route = LevelWaypoints(R"({"levels": [{"level": 1, "waypoints": [[0, 0, 0]],
                                    "cruiseKmh": [1e300]}]})",
                                0, error);
    ASSERT_EQ(route.size(), 1u) << error;
    EXPECT_EQ(route[0].cruiseKmh, 50);
}

class Ledger : public TestSupport::EngineFixture {
protected:
    // One frame with the ledger's looks round it; `during` runs before the step.
    template <class F>
    void Frame(F&& during) {
        ledger.BeforeFrame();
        during();
        Frames(1);
        ledger.AfterFrame();
    }
    CashLedger ledger{E()};
};

TEST_F(Ledger, PutsEachMoveOfTheBalanceDownToWhatHappened) {
    Global::GlobalManager::Reset();
    SceneObject& coin = SceneObject::Create("Coin");
    coin.AddComponent<Coins>().SetScore(250);
    Frame([] {});
    Frame([&] { coin.GetComponent<Coins>()->Interact(); });  // hides the coin and pays
    Frame([] { Global::GlobalManager::AddCash(-100); });
    Frame([] { Global::GlobalManager::AddCash(40); });
    EXPECT_EQ(ledger.From("coins"), 250);
    EXPECT_EQ(ledger.Payments("coins"), 1);
    EXPECT_EQ(ledger.From("spent"), -100);
    EXPECT_EQ(ledger.From("other"), 40);
    EXPECT_EQ(ledger.From("jump"), 0);

    // A coin made later, as another goes (the number of objects stays the same), is found by
    // the ledger's next look round the world.
    SceneObject& old = SceneObject::Create("Old coin");
    old.AddComponent<Coins>();
    for (int i = 0; i < 130; ++i)
        Frame([] {});
    Destroy(old);
    Frames(1);  // gone before the ledger looks again
    SceneObject& later = SceneObject::Create("Coin");
    later.AddComponent<Coins>().SetScore(300);
    for (int i = 0; i < 130; ++i)
        Frame([] {});
    Frame([&] { later.GetComponent<Coins>()->Interact(); });
    EXPECT_EQ(ledger.From("coins"), 550);
    EXPECT_EQ(ledger.Payments("coins"), 2);
}

// A streamed cell is a scene of its own, added quietly: its coins are found when it comes, and a
// cell going away (its coins with it) is no pickup.
TEST_F(Ledger, CoinsOfACellThatStreamsInAreFoundAndACellGoingIsNoPickup) {
    Global::GlobalManager::Reset();
    Frame([] {});
    auto cellWithCoin = [&](const char* name, int score) -> SceneObject& {
        SceneObject& coin = SceneObject::CreateIn(E().Scenes().AddScene(name), "Coin");
        coin.AddComponent<Coins>().SetScore(score);
        return coin;
    };
    SceneObject& coin = cellWithCoin("Cell 1", 100);
    Frame([] {});
    Frame([&] { coin.GetComponent<Coins>()->Interact(); });
    SceneObject& far = cellWithCoin("Cell 2", 300);
    Frame([] {});
    Frame([&] {
        E().Scenes().Unload(*far.GetScene());
        Global::GlobalManager::AddCash(40);
    });
    EXPECT_EQ(ledger.From("coins"), 100);
    EXPECT_EQ(ledger.Payments("coins"), 1);
    EXPECT_EQ(ledger.From("other"), 40);
}

// The ledger counts the pickups again only after a change: a coin hidden on its own, or with the
// group it is in, in a frame that makes and destroys nothing is still a pickup; and a cell swapped
// for another in one frame (as many scenes loaded as before) has its coins found.
TEST_F(Ledger, PickupsSeenWhenOnlyShowingChangesAndACellSwappedInOneFrame) {
    Global::GlobalManager::Reset();
    SceneObject& group = SceneObject::Create("Coins");
    SceneObject& first = SceneObject::Create("Coin 1", &group);
    first.AddComponent<Coins>();
    SceneObject::Create("Coin 2", &group).AddComponent<Coins>();
    Scene& cell = E().Scenes().AddScene("Cell 1");
    Frame([] {});
    Frame([&] {
        first.SetActive(false);
        Global::GlobalManager::AddCash(100);
    });
    Frame([] { Global::GlobalManager::AddCash(7); });
    Frame([&] {
        group.SetActive(false);  // the second coin goes with its group
        Global::GlobalManager::AddCash(200);
    });
    EXPECT_EQ(ledger.From("coins"), 300);
    EXPECT_EQ(ledger.Payments("coins"), 2);
    EXPECT_EQ(ledger.From("other"), 7);

    SceneObject* swapped = nullptr;
    Frame([&] {
        E().Scenes().Unload(cell);
        swapped = &SceneObject::CreateIn(E().Scenes().AddScene("Cell 2"), "Coin");
        swapped->AddComponent<Coins>();
    });
    Frame([] {});
    Frame([&] {
        swapped->SetActive(false);
        Global::GlobalManager::AddCash(50);
    });
    EXPECT_EQ(ledger.From("coins"), 350);
    EXPECT_EQ(ledger.Payments("coins"), 3);
}

}  // namespace
