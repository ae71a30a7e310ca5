// Life-cycle calls in every situation a component meets, and the frame order.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

// Component callbacks append their names to this one log, and a test compares the whole of it with
// the expected sequence, so a missing, extra or reordered call fails alike. The table's cases
// change objects and components, step frames, and add "--" markers to split the log around a step.
// It sits at namespace scope because the cases are captureless lambdas held as function pointers.
// The later frame-order tests use local logs, handed to their probes by pointer once AddComponent
// has returned.
std::vector<std::string> calls;

struct Recorder : Component {
    void Awake() override { calls.push_back("Awake"); }
    void OnEnable() override { calls.push_back("OnEnable"); }
    void Start() override { calls.push_back("Start"); }
    void Update() override { calls.push_back("Update"); }
    void LateUpdate() override { calls.push_back("LateUpdate"); }
    void OnDisable() override { calls.push_back("OnDisable"); }
    void OnDestroy() override { calls.push_back("OnDestroy"); }
};

using Strings = std::vector<std::string>;

struct LifeCycleCase {
    // Becomes part of the test's name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    // Sets up the object and component; returns after the steps under test.
    void (*act)(Engine& e);
    Strings expected;
};

class LifeCycle : public TestSupport::EngineFixture,
                  public ::testing::WithParamInterface<LifeCycleCase> {};

const LifeCycleCase kCases[] = {
    {"CreatedOnActiveObject",
     [](Engine& e) {
         SceneObject::Create("A").AddComponent<Recorder>();
         e.StepFrames(2);
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate"}},
    {"InactiveThenActivated",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         // Deactivating before AddComponent keeps Awake from running at once; the empty stretch
         // before the marker shows that two inactive frames call nothing.
         o.SetActive(false);
         o.AddComponent<Recorder>();
         e.StepFrames(2);
         calls.push_back("-- activate");
         o.SetActive(true);
         e.StepFrames(1);
     },
     {"-- activate", "Awake", "OnEnable", "Start", "Update", "LateUpdate"}},
    {"ChildOfInactiveParent",
     [](Engine& e) {
         SceneObject& parent = SceneObject::Create("P");
         parent.SetActive(false);
         SceneObject::Create("C", &parent).AddComponent<Recorder>();
         e.StepFrames(1);
         calls.push_back("-- activate parent");
         // No frame follows, so Awake and OnEnable come from SetActive itself, while Start and
         // Update wait for a frame. The child was active on its own all along; the parent alone
         // held it back.
         parent.SetActive(true);
     },
     {"-- activate parent", "Awake", "OnEnable"}},
    {"CreatedDisabledThenEnabled",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         // The object must be inactive here: on an active one, AddComponent would run Awake and
         // OnEnable before SetEnabled(false) could take effect. Activation then calls Awake even
         // on a disabled component, but OnEnable and Start wait until it is enabled.
         o.SetActive(false);
         o.AddComponent<Recorder>().SetEnabled(false);
         o.SetActive(true);
         e.StepFrames(1);
         calls.push_back("-- enable");
         o.GetComponent<Recorder>()->SetEnabled(true);
         e.StepFrames(1);
     },
     {"Awake", "-- enable", "OnEnable", "Start", "Update", "LateUpdate"}},
    {"DisabledAfterStart",
     [](Engine& e) {
         Recorder& r = SceneObject::Create("A").AddComponent<Recorder>();
         e.StepFrames(1);
         // Drops the start-up calls, so the expected list can show that re-enabling brings
         // OnEnable but no second Awake or Start.
         calls.clear();
         r.SetEnabled(false);
         r.SetEnabled(false);  // idempotent
         e.StepFrames(1);
         r.SetEnabled(true);
         e.StepFrames(1);
     },
     {"OnDisable", "OnEnable", "Update", "LateUpdate"}},
    {"Deactivated",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         o.AddComponent<Recorder>();
         e.StepFrames(1);
         calls.clear();
         o.SetActive(false);
         o.SetActive(false);
         e.StepFrames(1);
         o.SetActive(true);
     },
     {"OnDisable", "OnEnable"}},
    {"Destroyed",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         o.AddComponent<Recorder>();
         e.StepFrames(1);
         calls.clear();
         Destroy(o);
         calls.push_back("-- after Destroy");
         e.StepFrames(2);
     },
     // Destroy takes effect at the end of the frame: that frame still updates.
     {"-- after Destroy", "Update", "LateUpdate", "OnDisable", "OnDestroy"}},
    {"DestroyedWithoutEverBeingActive",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         o.SetActive(false);
         o.AddComponent<Recorder>();
         // A component that never got Awake gets no OnDisable or OnDestroy either.
         DestroyImmediate(o);
         e.StepFrames(1);
     },
     {}},
    {"DestroyedImmediatelyBeforeStart",
     [](Engine& e) {
         SceneObject& o = SceneObject::Create("A");
         o.AddComponent<Recorder>();
         // Awake and OnEnable have already run, so OnDisable and OnDestroy must answer them,
         // though Start never ran.
         DestroyImmediate(o);
         e.StepFrames(1);
     },
     {"Awake", "OnEnable", "OnDisable", "OnDestroy"}},
};

TEST_P(LifeCycle, CallsInOrder) {
    // The cases share the log within one process, so leftovers of an earlier case must go first.
    calls.clear();
    GetParam().act(E());
    EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Components, LifeCycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- frame order ---------------------------------------------------------------------------------

struct OrderProbe : Component {
    // Null until the test sets it after AddComponent, so callbacks that run inside AddComponent,
    // such as Awake, must not write to it; Start runs later, in a frame.
    std::vector<std::string>* out = nullptr;
    bool armed = false;
    void Start() override {
        // The routine suspends at NextFrame and resumes after Update in the second frame; the
        // zero-delay Invoke fires once, after Update in this same frame.
        StartRoutine(Waiter());
        Invoke(&OrderProbe::Invoked, 0.0f);
    }
    Routine Waiter() {
        co_await NextFrame();
        out->push_back("routine");
    }
    void Invoked() { out->push_back("invoke"); }
    void FixedUpdate() override { out->push_back("FixedUpdate"); }
    void Update() override {
        out->push_back("Update");
        // Work posted during Update runs later in the same frame, after invokes and routines and
        // before tweens.
        GetSceneObject().GetEngine().Executor().Post([this] { out->push_back("executor"); });
    }
    void LateUpdate() override { out->push_back("LateUpdate"); }
};

struct OrderSystem : EngineSystem {
    std::vector<std::string>* out = nullptr;
    void OnFixedStep(float) override { out->push_back("system fixed step"); }
    void OnTweens(float, float) override { out->push_back("tweens"); }
    void OnRender(float) override { out->push_back("render"); }
};

using FrameOrder = TestSupport::EngineFixture;

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Strings out;
    OrderSystem system;
    system.out = &out;
    E().AddSystem(system);
    SceneObject::Create("Probe").AddComponent<OrderProbe>().out = &out;
    E().Step(0.02);
    // Physics runs before Start: a new component's first fixed step is in its second frame.
    EXPECT_EQ(out, (Strings{"system fixed step", "Update", "invoke", "executor", "tweens",
                            "LateUpdate", "render"}));
    out.clear();
    E().Step(0.02);
    EXPECT_EQ(out, (Strings{"FixedUpdate", "system fixed step", "Update", "routine", "executor",
                            "tweens", "LateUpdate", "render"}));
    // The system is a local and the fixture's engine outlives the test body, so it must be
    // unregistered before it goes out of scope.
    E().RemoveSystem(system);
}

TEST_F(FrameOrder, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    Strings out;
    // Created first, so its Update throws before Good's turn; Good reaching LateUpdate shows that
    // the later phases still ran.
    SceneObject::Create("Bad").AddComponent<Thrower>();
    SceneObject::Create("Good").AddComponent<OrderProbe>().out = &out;
    Frames(1);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Bad"));
    EXPECT_NE(std::find(out.begin(), out.end(), "LateUpdate"), out.end());
}

}  // namespace

namespace {

struct Named : Component {
    std::string name;
    std::vector<std::string>* out = nullptr;
    Component* disableInUpdate = nullptr;
    void Update() override {
        out->push_back(name);
        if (disableInUpdate)
            disableInUpdate->SetEnabled(false);
    }
};
// Overrides Update only through its base: still called every frame.
struct DerivedNamed : Named {};

TEST_F(FrameOrder, UpdatesFollowCreationOrderThroughDisableAndReenable) {
    Strings out;
    auto make = [&](const char* name) -> Named& {
        Named& n = SceneObject::Create(name).AddComponent<DerivedNamed>();
        n.name = name;
        n.out = &out;
        return n;
    };
    Named& a = make("A");
    Named& b = make("B");
    Named& c = make("C");
    Frames(1);
    a.SetEnabled(false);
    c.GetSceneObject().SetActive(false);
    Frames(1);
    a.SetEnabled(true);
    c.GetSceneObject().SetActive(true);
    b.disableInUpdate = &c;  // C is switched off before its turn comes this frame
    Frames(1);
    // Frame 1 gives A, B, C; frame 2 gives B alone; frame 3 gives A, B, since A regains its place
    // ahead of B and B switches C off before its turn.
    EXPECT_EQ(out, (Strings{"A", "B", "C", "B", "A", "B"}));
}

}  // namespace
