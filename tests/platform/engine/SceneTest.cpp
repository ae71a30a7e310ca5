// Transforms under re-parenting, scene loading (single and additive, asynchronous), objects that
// survive loads, and the application services tests lean on: URLs, executor, reachability.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

// Poses come out of rotation and scale arithmetic in floats, so each axis is compared within 1e-4
// rather than exactly.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using TransformTest = TestSupport::EngineFixture;

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});

    SceneObject& kept = SceneObject::Create("Kept");
    kept.GetTransform().SetPosition({10, 0, 5});
    // With true the world pose stays and the local one is recomputed: undoing the turn makes the
    // offset (0,0,5) 5 along local -X, and dividing by the scale 2 gives -2.5.
    kept.SetParent(&parent, true);
    ExpectNear(kept.GetTransform().Position(), {10, 0, 5});
    // Left-handed, Y up: a quarter turn about +Y takes +Z to +X, so (10,0,5) is 2.5 local -X.
    ExpectNear(kept.GetTransform().LocalPosition(), {-2.5f, 0, 0});

    SceneObject& reset = SceneObject::Create("Reset");
    reset.GetTransform().SetPosition({0, 0, 1});
    // With false the local pose stays: (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and added
    // to the parent's (10,0,0), so the object moves to (12,0,0).
    reset.SetParent(&parent, false);
    ExpectNear(reset.GetTransform().LocalPosition(), {0, 0, 1});
    ExpectNear(reset.GetTransform().Position(), {12, 0, 0});

    // Moving the parent moves the children; unparenting keeps the world pose.
    parent.GetTransform().Translate({0, 3, 0});
    ExpectNear(kept.GetTransform().Position(), {10, 3, 5});
    kept.SetParent(nullptr, true);
    ExpectNear(kept.GetTransform().Position(), {10, 3, 5});
    EXPECT_EQ(kept.Parent(), nullptr);
}

TEST_F(TransformTest, ACycleIsRefusedAndPathsResolve) {
    SceneObject& a = SceneObject::Create("A");
    SceneObject& b = SceneObject::Create("B", &a);
    SceneObject& c = SceneObject::Create("C", &b);
    // C is already below A, so accepting this would close a loop in which walking up through
    // Parent() never reaches a root. The call is refused and logged, and A stays a root.
    a.SetParent(&c);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "A"));
    EXPECT_EQ(c.Path(), "A/B/C");
    // Find is relative and leaves out the starting object's own name, while FindObject starts from
    // a root's name. A path that matches only in part, such as B/X, gives null rather than B.
    EXPECT_EQ(a.Find("B/C"), &c);
    EXPECT_EQ(E().Scenes().FindObject("A/B/C"), &c);
    EXPECT_EQ(a.Find("B/X"), nullptr);
}

struct LoadListener : Component {
    std::vector<int> loaded;
    void OnSceneLoaded(int buildIndex) override { loaded.push_back(buildIndex); }
};

class SceneLoading : public TestSupport::EngineFixture {
protected:
    SceneLoading() {
        auto builder = [](const char* root) {
            // root is captured by value because the registered function outlives this call; the
            // pointer stays valid since the names are string literals.
            return [root](Scene& scene) {
                SceneObject::CreateIn(scene, root);
                return true;
            };
        };
        E().Scenes().Register("Boot", 0, builder("BootRoot"));
        E().Scenes().Register("Game", 1, builder("GameRoot"));
        E().Scenes().Register("World", 2, builder("WorldRoot"));
        E().Scenes().Register("Broken", 3, [](Scene&) { return false; });
    }
};

TEST_F(SceneLoading, SingleReplacesAdditiveAddsAndSurvivorsStay) {
    E().Scenes().LoadSceneNow("Boot");
    SceneObject& keeper = SceneObject::Create("Keeper");
    LoadListener& listener = keeper.AddComponent<LoadListener>();
    // Without this the single load of Game would destroy the keeper, and the listener reference
    // read at the end would dangle.
    DontDestroyOnLoad(keeper);
    std::vector<std::string> signalled;
    E().Scenes().sceneLoaded.Connect(
        [&](Scene& s, LoadSceneMode) { signalled.push_back(s.Name()); });

    auto op = E().Scenes().LoadSceneAsync("Game");
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(E().Scenes().FindObject("BootRoot"), nullptr);
    Frames(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(E().Scenes().FindObject("BootRoot"), nullptr);
    EXPECT_NE(E().Scenes().FindObject("GameRoot"), nullptr);

    auto additive = E().Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
    Frames(1);
    EXPECT_TRUE(additive->IsDone());
    EXPECT_NE(E().Scenes().FindObject("GameRoot"), nullptr);
    EXPECT_NE(E().Scenes().FindObject("WorldRoot"), nullptr);
    EXPECT_NE(E().Scenes().FindObject("Keeper"), nullptr);
    EXPECT_EQ(signalled, (std::vector<std::string>{"Game", "World"}));
    EXPECT_EQ(listener.loaded, (std::vector<int>{1, 2}));
}

TEST_F(SceneLoading, UnknownAndFailingScenesAreReported) {
    // Even an unknown name returns an operation, so the failure is learned through Failed() and
    // not from a null pointer.
    auto unknown = E().Scenes().LoadSceneAsync("Nowhere");
    auto broken = E().Scenes().LoadSceneAsync("Broken");
    Frames(1);
    EXPECT_TRUE(unknown->Failed());
    EXPECT_TRUE(broken->Failed());
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Nowhere"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Broken"));
}

// The manager hands out operations again once nobody holds them: one still held (or still
// pending) is never handed out for another load, and keeps its own result.
TEST_F(SceneLoading, HeldOperationsKeepTheirOwnResultWhileDroppedOnesAreReused) {
    struct Held {
        std::shared_ptr<AsyncOperation> op;
        bool broken;
    };
    std::vector<Held> held;
    for (int round = 0; round < 3; ++round) {
        // Even values of i fail and odd ones load World, so the held ones, i = 0, 3 and 6, are a
        // Broken, a World and a Nowhere in each round: nine operations after three rounds. The
        // other four are dropped while still pending and can be reused once their frame has run.
        for (int i = 0; i < 7; ++i) {
            const bool broken = i % 2 == 0;
            // Additive loads leave earlier World scenes in place, so a held operation's
            // LoadedScene() still has a scene to point to at the end.
            auto op = i == 6 ? E().Scenes().LoadSceneAsync("Nowhere")
                             : E().Scenes().LoadSceneAsync(broken ? "Broken" : "World",
                                                           LoadSceneMode::Additive);
            for (const Held& h : held)
                EXPECT_NE(h.op.get(), op.get()) << "round " << round << ", load " << i;
            if (i % 3 == 0 || i == 6)
                held.push_back({op, broken || i == 6});
        }
        Frames(1);
    }
    // Checked after the last round, so results from the first have been through two rounds of
    // reuse in which they could have been overwritten.
    for (const Held& h : held) {
        EXPECT_TRUE(h.op->IsDone());
        EXPECT_EQ(h.op->Failed(), h.broken);
        EXPECT_EQ(h.op->LoadedScene() == nullptr, h.broken);
    }
}

// A streamed scene: prepared on the load worker, built from the next frame on a slice a frame
// (listed only once done), finished at once on request, dropped when cancelled or failed.
TEST_F(SceneLoading, StreamedScenesArePreparedAsideAndBuiltInSlicesFromTheNextFrame) {
    SceneManager& scenes = E().Scenes();
    struct Load {
        std::thread::id preparedOn;
        int slices = 0;
        bool fail = false;
        bool wholeAsked = false;
    };
    auto ask = [&](const std::string& name, std::shared_ptr<Load> load) {
        return scenes.AddSceneAsync(
            name, [load] { load->preparedOn = std::this_thread::get_id(); },
            [load, name](Scene& scene, bool whole) {
                load->wholeAsked |= whole;
                if (load->fail)
                    return SceneManager::BuildStep::Failed;
                // Adds one root per call, or all the remaining ones when whole is set. The
                // increment comes before the test of whole, so it counts in both modes: frame by
                // frame, slices goes 1, 2, 3 with More, More, Done; with whole, one call goes from
                // 0 to 3 and returns Done.
                do {
                    SceneObject::CreateIn(scene, name + " " + std::to_string(load->slices));
                } while (++load->slices < 3 && whole);
                return load->slices < 3 ? SceneManager::BuildStep::More
                                        : SceneManager::BuildStep::Done;
            });
    };
    auto sliced = std::make_shared<Load>(), cancelled = std::make_shared<Load>();
    auto broken = std::make_shared<Load>();
    broken->fail = true;
    auto op = ask("Sliced", sliced);
    auto dropped = ask("Dropped", cancelled);
    auto failing = ask("Failing", broken);
    EXPECT_EQ(sliced->slices, 0);
    Frames(1);
    // An inline worker prepares on the calling thread, so the ids differ only when the worker has
    // a thread of its own.
    if (!LoadWorker::kInline) {
        EXPECT_NE(sliced->preparedOn, std::this_thread::get_id());
    }
    EXPECT_EQ(sliced->slices, 1);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(scenes.Find("Sliced"), nullptr) << "listed before it is built";
    EXPECT_TRUE(failing->IsDone() && failing->Failed());
    EXPECT_EQ(scenes.Find("Failing"), nullptr);
    // Cancelled with one of its three slices built; the operation fails at once, with no frame
    // needed.
    scenes.Cancel(*dropped);
    EXPECT_TRUE(dropped->Failed());
    Frames(2);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    ASSERT_EQ(scenes.Find("Sliced"), op->LoadedScene());
    EXPECT_EQ(op->LoadedScene()->RootCount(), 3u);
    EXPECT_EQ(cancelled->slices, 1) << "built on after it was cancelled";
    EXPECT_EQ(scenes.StreamingCount(), 0u);

    auto now = std::make_shared<Load>();
    auto finished = ask("Now", now);
    // No frame runs from the request to the checks, so Finish must see preparation and build
    // through itself, passing whole as true.
    scenes.Finish(*finished);
    EXPECT_TRUE(finished->IsDone() && now->wholeAsked);
    EXPECT_EQ(now->slices, 3);
    EXPECT_NE(scenes.Find("Now"), nullptr);
}

// --- application ---------------------------------------------------------------------------------

using ApplicationTest = TestSupport::EngineFixture;

TEST_F(ApplicationTest, OpensOnlyWebAddressesAndTheStoreScheme) {
    std::vector<std::string> opened;
    E().App().SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The market address below is accepted because of this; the other two accepted ones are http
    // and https.
    E().App().SetStoreScheme("market");
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com/a?b=c", true},
        {"market://details?id=game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/\n; rm -rf /", false},  // and the log line shows \x0a
        {"", false},
        {"example.com", false},
    };
    for (const auto& c : cases)
        Application::OpenURL(c.url);
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.accepted)
            expected.push_back(c.url);
    }
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "OpenURL refused"), 5);
    // The doubled backslash makes the expected text a literal \x0a: the newline is written
    // escaped, so one refusal stays on one log line.
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "https://example.com/\\x0a; rm -rf /"));
}

TEST_F(ApplicationTest, ReachabilityOverrideWinsOverTheDevice) {
    E().App().SetDeviceReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Application::InternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    // The override hides the device's value without replacing it: clearing it brings the local
    // network back with no new device report.
    E().App().OverrideReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    E().App().ClearReachabilityOverride();
    EXPECT_EQ(Application::InternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ApplicationTest, WorkPostedFromOtherThreadsRunsOnTheMainLoop) {
    // A plain int is enough: the other threads queue the increments without running them, and the
    // main thread runs them after the joins.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                E().Executor().Post([&] { ++ran; });
        });
    }
    for (auto& t : threads)
        t.join();
    // Post only queues, so nothing has run yet; one frame then drains all 4 x 250 = 1000 items.
    EXPECT_EQ(ran, 0);
    Frames(1);
    EXPECT_EQ(ran, 1000);
}

}  // namespace
