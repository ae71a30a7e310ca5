// Automation scripts: what a malformed one reports, how steps pace the frames, and the report of
// a real headless run of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/Options.h"
#include "apps/stuntdrive/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace StuntDrive;

namespace {

// Tests automation scripts at a widening range: ParseScript alone, then ScriptRunner on a headless
// engine with a recording host, then the built program run from a shell. In the runner tests the
// parsed script is moved into the runner, which is asked before each frame whether to go on and
// carries out the steps that are due. The program tests pass scripts, journals and reports through
// temporary directories and compare exit codes, dumps and error text. The last test needs only
// ParseOptions.
TEST(ScriptParsing, MalformedScriptsNameTheStepAndField) {
    // A script may be a bare array or an object with "steps", and errors count steps from 1. In
    // the broken JSON case the text is 22 bytes long, so byte 23 is where it ends too soon.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"steps": [{"wait": 1}, {"jump": 2}]})",
         "s.json: step 2: unknown step \"jump\" (expected one of wait, frames, wait_for, press, "
         "drive, move_car, time_scale, key, screenshot, dump)"},
        {R"([{"key": "Esc"}])",
         "s.json: step 1 (key): unknown key \"Esc\" (expected one of Escape, Return"},
        {R"([{"wait_for": {"path": "A", "when": 1}}])",
         "s.json: step 1 (wait_for): unknown field \"when\" (expected path, active, seconds)"},
        {R"([{"wait": -1}])", "s.json: step 1 (wait): field \"wait\" must be from 0 to 86400"},
        {R"([{"wait": "soon"}])", "s.json: step 1 (wait): field \"wait\" must be a number"},
        {R"([{"frames": 1.5}])",
         "s.json: step 1 (frames): field \"frames\" must be a whole number"},
        {R"([{"press": ""}])",
         "s.json: step 1 (press): field \"press\" must be a non-empty string"},
        {R"([{"drive": {"throttle": 2, "seconds": 1}}])",
         "s.json: step 1 (drive): field \"throttle\" must be from 0 to 1"},
        {R"([{"drive": {"throttle": 1}}])", "s.json: step 1 (drive): field \"seconds\" is missing"},
        {R"([{"drive": {"speed": 1, "seconds": 1}}])",
         "s.json: step 1 (drive): unknown field \"speed\""},
        {R"([{"move_car": {"position": [1, 2]}}])",
         "s.json: step 1 (move_car): field \"position\" must be an array of 3 numbers"},
        {R"([{"move_car": {"to": "Level 1/Start", "position": [1, 2, 3]}}])",
         "s.json: step 1 (move_car): field \"to\" names the pose: it goes without position"},
        {R"([{"move_car": {}}])", "s.json: step 1 (move_car): field \"position\" is missing"},
        {R"([{"screenshot": "../../etc/x"}])",
         "s.json: step 1 (screenshot): field \"screenshot\" must be a plain file name"},
        {R"([{"wait": 1, "dump": "x"}])",
         "s.json: step 1: a step must be an object with exactly one"},
        {R"({"steps": [{"wait": 1})", "s.json: not valid JSON at byte 23"},
        {R"({"stepz": []})", "s.json: a script is an object with one field \"steps\""},
    };
    for (const auto& c : cases) {
        ScriptParse parsed = ParseScript(c.text, "s.json");
        EXPECT_FALSE(parsed.script) << c.text;
        // rfind with position 0 can only match at the very start, so each expected text is a
        // prefix; messages that go on, such as the one listing the known keys, need not be spelled
        // out in full.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << "got: " << parsed.error;
    }
    ScriptParse ok = ParseScript(
        R"({"steps": [{"wait": 0.5}, {"drive": {"throttle": 1, "steer": -0.5, "seconds": 2}},
            {"move_car": {"position": [1, 2, 3], "rotation": [0, 90, 0]}}, {"dump": "x"}]})",
        "s.json");
    // Has to stop the test here, because the lines below dereference the script.
    ASSERT_TRUE(ok.script) << ok.error;
    ASSERT_EQ(ok.script->steps.size(), 4u);
    // The vector counts from 0, so this is the second step, the one an error message would call
    // step 2.
    EXPECT_FLOAT_EQ(ok.script->steps[1].drive.steer, -0.5f);
    EXPECT_FLOAT_EQ(ok.script->steps[2].position.z, 3.0f);
}

// Records what the runner asked for.
struct FakeHost : AutomationHost {
    // Kept in call order, so one comparison checks both what was asked and in which sequence.
    std::vector<std::string> calls;
    bool Press(const std::string& path, std::string& error) override {
        calls.push_back("press " + path);
        // "Missing" is the one path that fails, which lets a test choose a step that cannot be
        // done.
        if (path == "Missing")
            error = "no object at \"Missing\"";
        return path != "Missing";
    }
    bool Drive(const DriveInput& in, std::string&) override {
        // to_string gives "1.000000" and the first three characters make it "1.0". The frame
        // number is added so that a test can pin down when a drive begins and ends.
        calls.push_back("drive " + std::to_string(in.throttle).substr(0, 3) + " at frame " +
                        std::to_string(Platform::Time::FrameCount()));
        return true;
    }
    bool MoveCar(const Platform::Vector3&, const Platform::Vector3&, std::string&) override {
        calls.push_back("move");
        return true;
    }
    bool SetTimeScale(float scale, std::string&) override {
        // Applied for real, since the runner tests depend on how scaled time passes; it is not
        // written to calls.
        Platform::Time::SetTimeScale(scale);
        return true;
    }
    bool TapKey(Platform::Key key, std::string&) override {
        calls.push_back("key " + std::to_string(int(key)));
        return true;
    }
    bool Screenshot(const std::string& path, std::string&) override {
        // Only the file name is recorded, so the expected text does not depend on the directory in
        // front of it.
        calls.push_back("shot " + std::filesystem::path(path).filename().string());
        return true;
    }
    void DescribeState(nlohmann::json& state) override { state["screen"] = "Menu"; }
};

class Runner : public TestSupport::EngineFixture {
protected:
    // Runs the script to its end (at most 10,000 frames); returns the frames run.
    int RunToEnd(ScriptRunner& runner) {
        int frames = 0;
        // The runner is asked before the frame is stepped, so steps that take no time can finish a
        // script without costing a frame. The limit keeps a script that never ends from hanging
        // the test.
        while (runner.BeforeFrame() && frames < 10000) {
            E().Step(Platform::Engine::kHeadlessFrame);
            ++frames;
        }
        return frames;
    }
    FakeHost host;
};

TEST_F(Runner, StepsPaceTheFramesAndDumpTheState) {
    ScriptParse parsed = ParseScript(R"([
        {"frames": 3}, {"press": "Canvas/Play"},
        {"drive": {"throttle": 1, "seconds": 0.5}},
        {"time_scale": 0}, {"wait": 1}, {"time_scale": 1},
        {"screenshot": "menu"}, {"dump": "done"}])",
                                     "s.json");
    ASSERT_TRUE(parsed.script) << parsed.error;
    // Set before the run so that the dump has a known value to show under "prefs".
    E().GetPrefs().SetInt("Total_Gold", 6676);
    Platform::Log::Info("before the dump");
    // The script is moved out of the parse result, so parsed.script must not be read after this.
    ScriptRunner runner(E(), host, std::move(*parsed.script), "");
    int frames = RunToEnd(runner);
    EXPECT_TRUE(runner.Finished());
    EXPECT_FALSE(runner.Failed());
    // 3 frames, then 30 frames of driving, then a real second at time scale 0.
    EXPECT_EQ(frames, 3 + 30 + 60);
    // The press takes no frame, so the drive begins at frame 3. After 0.5 s, which is 30 frames,
    // the runner itself lets go of the controls at frame 33. A screenshot named "menu" is asked
    // for as menu.png.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"press Canvas/Play", "drive 1.0 at frame 3",
                                                    "drive 0.0 at frame 33", "shot menu.png"}));
    nlohmann::json report = runner.Report();
    ASSERT_EQ(report["dumps"].size(), 1u);
    const nlohmann::json& dump = report["dumps"][0];
    EXPECT_EQ(dump["label"], "done");
    EXPECT_EQ(dump["prefs"]["Total_Gold"], 6676);
    EXPECT_EQ(dump["state"]["screen"], "Menu");
    EXPECT_EQ(dump["timeScale"], 1.0);
    // 33 frames at 60 a second make the 0.55 s.
    EXPECT_NEAR(dump["time"].get<double>(), 0.55, 0.02);  // the second at scale 0 adds nothing
    EXPECT_EQ(report["result"], "finished");
}

// wait_for holds the script until the object shows (or goes), and fails it after its time.
TEST_F(Runner, WaitForHoldsUntilTheObjectShows) {
    Platform::SceneObject& panel = Platform::SceneObject::Create("Panel");
    // The panel exists but is inactive, and a wait_for given as a plain path waits for it to be
    // active.
    panel.SetActive(false);
    ScriptParse parsed = ParseScript(R"([{"wait_for": "Panel"}, {"dump": "up"},
        {"wait_for": {"path": "Panel", "active": false, "seconds": 0.5}}, {"dump": "never"}])",
                                     "s.json");
    ASSERT_TRUE(parsed.script) << parsed.error;
    ScriptRunner runner(E(), host, std::move(*parsed.script), "");
    for (int f = 0; f < 10; ++f) {
        // While a wait holds, the runner keeps answering true, so the engine goes on stepping.
        EXPECT_TRUE(runner.BeforeFrame());
        E().Step(Platform::Engine::kHeadlessFrame);
    }
    panel.SetActive(true);
    RunToEnd(runner);
    ASSERT_EQ(runner.Report()["dumps"].size(), 1u);
    // Ten frames ran with the panel hidden. The next BeforeFrame sees it active and goes straight
    // on to the dump, still at frame 10.
    EXPECT_EQ(runner.Report()["dumps"][0]["frame"], 10);
    // Nothing hides the panel again, so the second wait runs out of its 0.5 s and fails; the dump
    // after it is never taken, which is why the report holds just one.
    EXPECT_EQ(runner.Error(), "s.json: step 3 (wait_for): \"Panel\" was still active after 0.5 s");
}

TEST_F(Runner, AStepThatCannotBeDoneStopsTheScript) {
    ScriptParse parsed = ParseScript(R"([{"press": "Missing"}, {"dump": "never"}])", "s.json");
    // Parsing accepts a path with no object behind it; that only comes out when the step runs.
    ASSERT_TRUE(parsed.script);
    ScriptRunner runner(E(), host, std::move(*parsed.script), "");
    RunToEnd(runner);
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(runner.Error(), "s.json: step 1 (press): no object at \"Missing\"");
    // Steps after the failed one are not carried out, so the dump is missing.
    EXPECT_TRUE(runner.Report()["dumps"].empty());
    // The failure goes to the log as an error as well as into Error().
    EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Error, "step 1 (press)"));
}

// The program itself: a script run writes its report; a malformed script exits with 2.
TEST(ProgramScript, HeadlessRunWritesTheReport) {
    const char* exe = SD_STUNTDRIVE_EXE;
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("sd-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the program reads it.
        std::ofstream(dir / "ok.json") << R"([{"wait": 0.5}, {"dump": "half a second"}])";
        std::ofstream(dir / "bad.json") << R"([{"wait": 0.5}, {"dump": 3}])";
    }
    std::string base = std::string(exe) + " --headless --data-dir " + (dir / "data").string();
    std::string run = base + " --script " + (dir / "ok.json").string() + " --report " +
                      (dir / "report.json").string() + " 2>/dev/null";
    // Asserted, because the report parsed below exists only if the run went through.
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::ifstream in(dir / "report.json");
    nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["result"], "finished");
    // The script asks for one dump; the other, labelled "end", comes from the program once the run
    // is over.
    ASSERT_EQ(report["dumps"].size(), 2u);
    EXPECT_EQ(report["dumps"][0]["label"], "half a second");
    // Half a second at 60 frames a second is frame 30.
    EXPECT_EQ(report["dumps"][0]["frame"], 30);
    EXPECT_EQ(report["dumps"][1]["label"], "end");
    // The first dump holds the lines of the start-up too, logged before the script began.
    std::string firstLines;
    for (const auto& line : report["dumps"][0]["log"])
        firstLines += line["message"].get<std::string>() + "\n";
    EXPECT_NE(firstLines.find("[prefs] settings in"), std::string::npos) << firstLines;

    // Here stderr goes to a file instead of being thrown away, so that the message can be read
    // back.
    std::string bad =
        base + " --script " + (dir / "bad.json").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(bad.c_str());
    // std::system returns a wait status, and WEXITSTATUS takes the program's own exit code out of
    // it.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_NE(err.str().find("step 2 (dump): field \"dump\" must be a non-empty string"),
              std::string::npos)
        << err.str();
    std::filesystem::remove_all(dir);
}

// A recorded run played back from its journal alone ends in the same state; a journal that is
// not one, or options that cannot go together, are refused with status 2.
TEST(ProgramScript, ARecordedRunReplaysToTheSameState) {
    TestSupport::TempDir dir;
    // The time scale changes in mid-run, so the end time matches only if the replay makes each
    // change on the same frame: 0.25 s is 15 frames at full speed, then 7 frames run at half
    // speed.
    std::ofstream(dir / "s.json") << R"([{"wait": 0.25}, {"time_scale": 0.5}, {"frames": 7},
                                         {"time_scale": 0.25}, {"wait": 0.1}])";
    const std::string exe = SD_STUNTDRIVE_EXE;
    auto sh = [](const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); };
    ASSERT_EQ(sh(exe + " --headless --seed 77 --data-dir " + (dir / "data") + " --script " +
                 (dir / "s.json") + " --record " + (dir / "j.jsonl") + " --report " +
                 (dir / "a.json") + " 2>/dev/null"),
              0);
    // Seed, script and data directory are not given again: what the replay needs of them has to
    // come from the journal.
    ASSERT_EQ(sh(exe + " --headless --replay " + (dir / "j.jsonl") + " --report " +
                 (dir / "b.json") + " 2>/dev/null"),
              0);
    // The last dump is the one taken at the end of a run. The script has no dump step of its own,
    // so both reports rely on it.
    auto endOf = [&](const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in)["dumps"].back();
    };
    nlohmann::json a = endOf("a.json"), b = endOf("b.json");
    // 0.25 is the last scale the script sets, which shows that the recorded run got that far
    // before the two ends are compared.
    EXPECT_EQ(a["timeScale"], 0.25);
    EXPECT_EQ(b["frame"], a["frame"]);
    EXPECT_EQ(b["time"], a["time"]);
    // The hash stands for state that the frame and time checks above do not look at.
    EXPECT_EQ(b["stateHash"], a["stateHash"]);

    std::ofstream(dir / "junk.jsonl") << "{\"journal\":1}\n{\"f\":1}\n";
    EXPECT_EQ(sh(exe + " --headless --replay " + (dir / "junk.jsonl") + " 2>" + (dir / "e1")), 2);
    // The files x and y are not created: the pair of options is refused before either is needed,
    // as the text read from e2 below shows.
    EXPECT_EQ(sh(exe + " --replay x --record y 2>" + (dir / "e2")), 2);
    EXPECT_EQ(sh(exe + " --replay x --script y 2>" + (dir / "e3")), 2);
    auto text = [&](const std::string& name) {
        std::stringstream t;
        t << std::ifstream(dir / name).rdbuf();
        return t.str();
    };
    EXPECT_NE(text("e1").find("junk.jsonl:2: no end line: the recording was cut off"),
              std::string::npos);
    EXPECT_NE(text("e2").find("--record and --replay cannot be used together"), std::string::npos);
    EXPECT_NE(text("e3").find("--script cannot be used with --replay"), std::string::npos);
}

}  // namespace

namespace {

// The autopilot plays its own route: no script beside it, and a replay brings its actions from
// the journal.
TEST(ProgramOptions, TheAutopilotGoesWithNeitherAScriptNorAReplay) {
    // The last case expects an empty error: the autopilot may be recorded, and --seconds may go
    // with it.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--autopilot", "--script", "s.json"},
         "options --script and --autopilot cannot be used together"},
        {{"--autopilot", "--replay", "j.jsonl"},
         "option --autopilot cannot be used with --replay (the journal holds its actions)"},
        {{"--autopilot", "--record", "j.jsonl", "--seconds", "120"}, ""},
    };
    for (const auto& c : cases) {
        ParseResult r = ParseOptions(c.args);
        // Compared in full, unlike the script errors, which are matched by their beginning.
        EXPECT_EQ(r.error, c.error);
        // Holds for the refused cases too: the flag is still set in the options when the
        // combination is turned down.
        EXPECT_TRUE(r.options.autopilot);
    }
}

}  // namespace
