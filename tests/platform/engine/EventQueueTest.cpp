// The event queue and its journal: events keep every field through a file, bad journals are
// refused with the line and the reason, and a recorded run played back ends in the same state.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventQueue.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Platform;

namespace {

using EventQueueTest = TestSupport::EngineFixture;

// Sample events with values that a careless text form would spoil: 0.1f has no exact binary form,
// -3.0e-7f is tiny, and the channel text has quotes and backslashes to escape.
std::vector<InputEvent> EveryKind() {
    Touch touch;
    touch.fingerId = 3;
    touch.phase = TouchPhase::Moved;
    touch.position = {10.25f, 700.125f};
    touch.deltaPosition = {-0.1f, 3.3f};
    // Put together field by field, with the reachability enum carried in the value as a plain int.
    InputEvent forced;
    forced.kind = InputEvent::Kind::Reachability;
    forced.code = 1;
    forced.value = int(NetworkReachability::NotReachable);
    return {InputEvent::KeyEvent(Key::Space, true),
            InputEvent::MouseButtonEvent(2, false),
            InputEvent::MouseMoveEvent({1279.5f, 0.1f}),
            InputEvent::MouseDeltaEvent({-3.0e-7f, 12345.678f}),
            InputEvent::TouchEvent(touch),
            InputEvent::TouchEndEvent(3),
            InputEvent::VirtualTouchesEvent(2),
            InputEvent::PauseEvent(true),
            forced,
            InputEvent::QuitEvent(),
            InputEvent::ChannelEvent("script", R"({"press":"Canvas/Menu/Play \"quoted\""})")};
}

TEST_F(EventQueueTest, EveryEventKindSurvivesTheJournalBitForBit) {
    TestSupport::TempDir dir;
    {
        JournalRecorder rec(dir / "j.jsonl", {{"seed", 9}});
        ASSERT_EQ(rec.Error(), "");
        rec.Record({1, 1.0 / 60.0, {}});
        rec.Record({2, 1.0 / 60.0, EveryKind()});
        // 0.1 + 0.2 is not the same double as 0.3, so a writer that shortened its digits would
        // fail the exact comparison below.
        rec.Record({3, 0.1 + 0.2, {}});  // a new frame time is kept exactly
        rec.Record({4, 0.1 + 0.2, {}});
    }
    // Loaded only after the recorder's scope has closed: a journal without its end line is refused
    // as cut off.
    auto player = JournalPlayer::Load(dir / "j.jsonl");
    EXPECT_EQ(player->Header()["seed"], 9);
    EXPECT_EQ(player->FrameCount(), 4);
    EXPECT_EQ(player->Take(1).realSeconds, 1.0 / 60.0);
    JournalFrame second = player->Take(2);
    EXPECT_EQ(second.events, EveryKind());
    EXPECT_EQ(player->Take(3).realSeconds, 0.1 + 0.2);
    EXPECT_EQ(player->Take(4).realSeconds, 0.1 + 0.2);
    // Ended is asked about the frame to be played, so the last recorded frame, 4, is not yet past
    // the end, but 5 is.
    EXPECT_FALSE(player->Ended(4));
    EXPECT_TRUE(player->Ended(5));
}

TEST(JournalParse, BadJournalsNameTheLineAndTheFault) {
    const std::string header = "{\"journal\":1}\n";
    struct Case {
        std::string text, error;
    } cases[] = {
        {"", "j: empty, not a journal"},
        {"{\"seed\":1}\n{\"end\":0}\n",
         "j:1: not a Stunt Drive journal (no \"journal\": 1 header)"},
        {header + "not json\n", "j:2: not a JSON object"},
        {header + "{\"f\":1}\n", "j:2: no end line: the recording was cut off"},
        {header + "{\"f\":\"one\"}\n{\"end\":1}\n", "j:2: a frame line needs an integer \"f\""},
        {header + "{\"f\":2}\n{\"f\":2}\n{\"end\":2}\n", "j:3: frame 2 is not after frame 2"},
        {header + "{\"f\":1,\"dt\":-1}\n{\"end\":1}\n",
         "j:2: \"dt\" must be a number of seconds from 0 to 3600"},
        {header + "{\"f\":1,\"e\":[{\"k\":\"warp\"}]}\n{\"end\":1}\n",
         "j:2: unknown event kind \"warp\""},
        {header + "{\"f\":1,\"e\":[{\"k\":\"key\",\"c\":1.5}]}\n{\"end\":1}\n",
         "j:2: field \"c\" must be a 32-bit integer"},
        {header + "{\"f\":1,\"e\":[{\"k\":\"mouseMove\",\"p\":[1]}]}\n{\"end\":1}\n",
         "j:2: field \"p\" must be two numbers"},
        // Numbers the fields cannot hold are refused, not cut down.
        {header + "{\"f\":1,\"dt\":1e308}\n{\"end\":1}\n",
         "j:2: \"dt\" must be a number of seconds from 0 to 3600"},
        {header + "{\"f\":1,\"e\":[{\"k\":\"key\",\"c\":4294967296}]}\n{\"end\":1}\n",
         "j:2: field \"c\" must be a 32-bit integer"},
        {header + "{\"f\":1,\"e\":[{\"k\":\"mouseMove\",\"p\":[1e300,0]}]}\n{\"end\":1}\n",
         "j:2: field \"p\" must be two numbers"},
        {header + "{\"f\":1,\"e\":[{\"k\":\"channel\",\"ch\":\"x\"}]}\n{\"end\":1}\n",
         "j:2: a channel event needs strings \"ch\" and \"pl\""},
        {header + "{\"f\":5}\n{\"end\":4}\n",
         "j:3: \"end\" must be a frame count no smaller than the last frame"},
        {header + "{\"end\":0}\n{\"f\":1}\n", "j:3: text after the end line"},
    };
    // The message must match in full, line number included. The oversized cases are valid JSON
    // numbers: 1e308 seconds is over the limit of 3600, 4294967296 is 2^32 and so too big for 32
    // bits, and 1e300 does not fit a float.
    for (const Case& c : cases) {
        try {
            JournalPlayer::Parse(c.text, "j");
            // Reached only when Parse did not throw, that is, when it took a bad journal.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.text;
        }
    }
}

TEST_F(EventQueueTest, PostedEventsApplyAtTheStartOfTheNextFrameAndLastItsEdgesOneFrame) {
    std::vector<std::string> order;
    E().Events().SetChannelHandler("probe", [&](const std::string& p) {
        order.push_back(p + (Input::GetKey(Key::W) ? "+W" : "-W"));
    });
    // W is posted ahead of the channel event, yet the handler still sees it up: the order of
    // posting does not put input before channel actions.
    E().Events().Post(InputEvent::KeyEvent(Key::W, true));
    E().Events().Post(InputEvent::ChannelEvent("probe", "a"));
    // A channel without a handler is logged as an error, and the rest of the frame goes on.
    E().Events().Post(InputEvent::ChannelEvent("nobody", "b"));
    EXPECT_FALSE(Input::GetKey(Key::W));  // nothing applies between frames
    Frames(1);
    EXPECT_EQ(order, std::vector<std::string>{"a-W"});  // channel actions come before input
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::W));  // the edge belonged to that frame
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no handler for channel \"nobody\""));
    E().Events().Post(InputEvent::QuitEvent());
    Frames(1);
    EXPECT_TRUE(E().App().QuitRequested());
}

// A component whose state depends on input, the clock, the shared random generator and a
// channel: what the journal must reproduce.
class Wanderer : public Component {
public:
    double position = 0;
    int64_t hits = 0;
    void Update() override {
        // A draw is taken only on the frame of a key press, so one press lost or added in playback
        // would shift the later draws and change the total.
        if (Input::GetKeyDown(Key::Space))
            hits += Random::Range(1, 1000);
        if (Input::GetKey(Key::W))
            position += Time::DeltaTime() * (1 + Input::GetAxis("Mouse X"));
    }
};

// Compared field by field with exact equality, doubles included, so even a tiny drift in playback
// counts as a difference.
struct RunResult {
    double position;
    int64_t hits, frames;
    double time;
    bool operator==(const RunResult&) const = default;
};

// Runs the same component in a new engine, either on made-up input that is recorded or from the
// journal alone, and returns the state it ends in.
RunResult RunWanderer(const std::string& journal, bool play) {
    EngineConfig config;
    config.captureLog = true;
    config.logToStderr = false;
    // Both runs need this same seed, as the component draws from the shared generator and the
    // journal's header is given no seed here.
    config.seed = 42;
    Engine engine(config);
    auto& w = SceneObject::Create("W").AddComponent<Wanderer>();
    int64_t bonus = 0;
    // In playback this handler is the only thing that adds to the bonus; the recording run adds to
    // it directly.
    engine.Events().SetChannelHandler("bonus",
                                      [&](const std::string& p) { bonus += std::stoll(p); });
    if (play) {
        engine.Events().StartPlayback(JournalPlayer::Load(journal));
        while (!engine.Events().PlaybackEnded())
            engine.Step(99.0);  // live time is ignored while the journal plays
    } else {
        engine.Events().StartRecording(
            std::make_unique<JournalRecorder>(journal, nlohmann::json{}));
        // A generator of its own for making up input. Drawing from the shared one would use up
        // numbers in the recording run that playback, which makes up no input, would not use.
        RandomGenerator rng(7);
        for (int f = 0; f < 300; ++f) {
            // Space goes down on a 1 and up on a 0; W, below, goes down on two results of three.
            // The same state may be posted twice in a row.
            if (f % 17 == 0)
                engine.Events().Post(InputEvent::KeyEvent(Key::Space, rng.Range(0, 2) == 1));
            if (f % 23 == 0)
                engine.Events().Post(InputEvent::KeyEvent(Key::W, rng.Range(0, 3) != 0));
            if (f % 5 == 0)
                engine.Events().Post(InputEvent::MouseDeltaEvent({float(rng.Range(-40, 40)), 0}));
            if (f % 50 == 0) {
                bonus += f;  // done directly, journaled for playback
                // Notes the event in the journal without running the handler, or the recording run
                // would count it twice. Frames 0, 50 and so on to 250 add 750 in both runs.
                engine.Events().NoteApplied(InputEvent::ChannelEvent("bonus", std::to_string(f)));
            }
            // The step goes from about 16.7 ms to 22.7 ms and back, so playback with a constant
            // step would end elsewhere.
            engine.Step(1.0 / 60.0 + (f % 7) * 0.001);  // an uneven clock
        }
        engine.Events().StopRecording();
    }
    // The bonus is folded into the position, so one comparison covers channel events as well as
    // movement.
    return {w.position + double(bonus), w.hits, engine.GetTimeState().frameCount,
            engine.GetTimeState().unscaledTime};
}

TEST(Journal, APlayedBackRunEndsInTheRecordedState) {
    TestSupport::TempDir dir;
    // The recording must come first, as the second run reads the file it writes.
    RunResult recorded = RunWanderer(dir / "run.jsonl", false);
    // Two runs in which nothing happened would be equal too; hits above zero show that key presses
    // reached the component.
    EXPECT_GT(recorded.hits, 0);
    EXPECT_GT(recorded.position, 0);
    RunResult replayed = RunWanderer(dir / "run.jsonl", true);
    EXPECT_EQ(replayed, recorded);
}

TEST_F(EventQueueTest, PlaybackDropsLiveInputButNotAQuit) {
    TestSupport::TempDir dir;
    {
        JournalRecorder rec(dir / "j.jsonl", {});
        rec.Record({1, 0.5, {}});
        // Frame 2 has no line of its own. Frame numbers need only rise, and playback still steps
        // through the gap, so it takes three frames to end, not two.
        rec.Record({3, 0.5, {}});
    }
    E().Events().StartPlayback(JournalPlayer::Load(dir / "j.jsonl"));
    E().Events().Post(InputEvent::KeyEvent(Key::W, true));
    Frames(1);
    EXPECT_FALSE(Input::GetKey(Key::W));
    // The clock moved by the journal's half second, not by the fixture's own step.
    EXPECT_DOUBLE_EQ(E().GetTimeState().unscaledTime, 0.5);
    // A quit posted live still gets through, so a playback can be ended early. It only sets the
    // request: the journal goes on until its last frame has been stepped.
    E().Events().Post(InputEvent::QuitEvent());
    Frames(1);
    EXPECT_TRUE(E().App().QuitRequested());
    EXPECT_FALSE(E().Events().PlaybackEnded());
    Frames(1);
    EXPECT_TRUE(E().Events().PlaybackEnded());
}

}  // namespace
