// Bad input to the program itself: a damaged preference file, scripts with a wrong field and
// unknown or malformed options. Each gives a clear error naming what was wrong, and nothing the
// player had is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/App.h"
#include "apps/stuntdrive/Script.h"
#include "game/ads/AdsConfig.h"
#include "game/services/AppConfig.h"
#include "platform/ads/SimulatedNetworkConfig.h"
#include "platform/engine/EventQueue.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/scene/Assets.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs stuntdrive with `args` (already quoted where needed), stdout discarded.
Outcome RunProgram(const TestSupport::TempDir& dir, const std::string& args) {
    const std::string errFile = dir / "stderr.txt";
    std::string command = std::string(SD_STUNTDRIVE_EXE) + " " + args + " >/dev/null 2>" + errFile;
    int raw = std::system(command.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.err = ReadFile(errFile);
    return o;
}

TEST(BadInput, ADamagedPreferenceFileIsKeptAsideAndTheGameStartsFromDefaults) {
    TestSupport::TempDir dir;
    const std::string data = dir / "data";
    fs::create_directories(data);
    const std::string store = data + "/prefs.sqlite3";
    std::string damaged = "SQLite format 3";
    damaged.append(4096, '\x7f');
    std::ofstream(store, std::ios::binary) << damaged;

    Outcome run = RunProgram(
        dir, "--headless --frames 5 --data-dir " + data + " --report " + (dir / "report.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    // One error line naming the damaged file and the name it was kept under.
    std::string kept;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-"))
            kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty()) << run.err;
    EXPECT_EQ(ReadFile(kept), damaged) << "the old bytes are kept";
    EXPECT_NE(run.err.find("error: [prefs] cannot read preference file '" + store + "'"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("moved it to '" + kept + "' and started from defaults"),
              std::string::npos)
        << run.err;

    // The run went on from defaults, on a fresh store that the next start opens cleanly.
    nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "report.json"));
    const auto& end = report["dumps"].back();
    EXPECT_EQ(end["cash"], 0);
    EXPECT_TRUE(end["prefs"].empty());
    Outcome again = RunProgram(dir, "--headless --frames 1 --data-dir " + data);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err.find("error:"), std::string::npos) << again.err;
}

struct BadCase {
    const char* name;
    std::string input;     // script text, or the options
    std::string expected;  // part of the one-line error
};
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class BadScript : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScript, IsRefusedBeforeTheRunNamingTheStepAndField) {
    TestSupport::TempDir dir;
    const std::string script = dir / "script.json";
    std::ofstream(script) << GetParam().input;
    Outcome run = RunProgram(dir, "--headless --data-dir " + (dir / "data") + " --script " +
                                      script + " --report " + (dir / "report.json"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("stuntdrive: " + script + ": " + GetParam().expected), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "report.json")) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScript,
    ::testing::Values(
        BadCase{"MisspelledDriveField", R"([{"drive": {"throttle": 1, "steering": 0.5}}])",
                "step 1 (drive): unknown field \"steering\""},
        BadCase{"TextForANumber", R"({"steps": [{"wait": 1}, {"time_scale": "fast"}]})",
                "step 2 (time_scale): field \"time_scale\" must be a number"},
        BadCase{"OutOfRange", R"([{"drive": {"steer": 2, "seconds": 1}}])",
                "step 1 (drive): field \"steer\" must be from -1 to 1"},
        BadCase{"UnknownStep", R"([{"frames": 2}, {"jump": true}])",
                "step 2: unknown step \"jump\""},
        BadCase{"PathAsScreenshotName", R"([{"screenshot": "../../etc/x"}])",
                "step 1 (screenshot): field \"screenshot\" must be a plain file name"},
        BadCase{"CutShort", R"([{"wait": 1}, {"dump": "x")", "not valid JSON at byte"},
        BadCase{"NumberBeyondADouble", R"([{"wait": 1e400}])",
                "not valid JSON: [json.exception.out_of_range.406] number overflow"},
        BadCase{"NulInScreenshotName", R"([{"screenshot": "shot\u0000.sh"}])",
                "step 1 (screenshot): field \"screenshot\" must be a plain file name"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadOption : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOption, PrintsOneLineNamingItThenTheUsage) {
    TestSupport::TempDir dir;
    Outcome run = RunProgram(dir, GetParam().input);
    EXPECT_EQ(run.status, 2);
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(first, "stuntdrive: " + GetParam().expected);
    EXPECT_NE(run.err.find("usage: stuntdrive [options]"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadOption,
    ::testing::Values(
        BadCase{"Unknown", "--headless --no-such-option", "unknown option --no-such-option"},
        BadCase{"SingleDash", "-x", "unknown option -x"},
        BadCase{"NotANumber", "--frames ten",
                "option --frames needs a whole number of 0 or more, not \"ten\""},
        BadCase{"NegativeSeconds", "--seconds -1",
                "option --seconds needs a number of seconds from 0 to 1000000000, not \"-1\""},
        BadCase{"SecondsBeyondAnyRun", "--headless --seconds 1e308",
                "option --seconds needs a number of seconds from 0 to 1000000000, not \"1e308\""},
        BadCase{"SecondsWithAUnit", "--headless --seconds 2.5s",
                "option --seconds needs a number of seconds from 0 to 1000000000, not \"2.5s\""},
        BadCase{"SecondsWithAPlus", "--headless --seconds +2",
                "option --seconds needs a number of seconds from 0 to 1000000000, not \"+2\""},
        BadCase{"EmptyDataDir", "--headless --data-dir ''",
                "option --data-dir needs a folder, not an empty name"},
        BadCase{"EmptyReport", "--headless --report ''",
                "option --report needs a file, not an empty name"},
        BadCase{"MissingValue", "--headless --data-dir", "option --data-dir needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- files the game reads and writes -----------------------------------------------------------

// A journal whose header names outputs or modes is refused: replaying it writes nothing but this
// command line's own outputs.
TEST(BadInput, AJournalCannotNameOutputsOrModes) {
    TestSupport::TempDir dir;
    const std::string hijacked = dir / "hijacked";
    for (const std::string& args :
         {R"("--record", ")" + hijacked + "\"", std::string(R"("--autopilot")"),
          R"("--report", ")" + hijacked + "\""}) {
        SCOPED_TRACE(args);
        std::ofstream(dir / "j.journal")
            << R"({"journal": 1, "seed": 1, "args": [)" << args << "]}\n{\"end\": 5}\n";
        Outcome run = RunProgram(dir, "--headless --replay " + (dir / "j.journal") + " --report " +
                                          (dir / "report.json"));
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("j.journal:1: recorded options: --"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(" is not for a journal to set"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(hijacked));
        EXPECT_FALSE(fs::exists(dir / "report.json")) << "nothing ran";
    }
}

// The report goes where it is pointed without replacing what is there: a symlink stays a symlink
// (its target gets the report), a folder is an error.
TEST(BadInput, TheReportNeverReplacesASymlinkOrAFolder) {
    TestSupport::TempDir dir;
    const std::string target = dir / "kept-report.json", link = dir / "report-link";
    std::ofstream(target) << "old";
    fs::create_symlink(target, link);
    Outcome run =
        RunProgram(dir, "--headless --frames 3 --data-dir " + (dir / "data") + " --report " + link);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(target), nullptr, false).is_object())
        << ReadFile(target);
    EXPECT_FALSE(fs::exists(link + ".tmp"));

    fs::create_directories(dir / "folder");
    run = RunProgram(dir, "--headless --frames 3 --data-dir " + (dir / "data") + " --report " +
                              (dir / "folder"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the report: " + (dir / "folder") + ": is a folder"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// Bytes that are not UTF-8 (a script's file name, a store value) go into the report and the
// journal as U+FFFD; the run goes on.
TEST(BadInput, TextThatIsNotUtf8GoesIntoReportsAndJournals) {
    TestSupport::TempDir dir;
    const std::string data = dir / "data";
    Platform::SqlitePreferenceStore::Open(data)->SetString("Name", "caf\xe9");
    const std::string script = dir / "s\xff.json";
    std::ofstream(script) << R"([{"frames": 3}, {"dump": "x"}])";
    Outcome run =
        RunProgram(dir, "--headless --data-dir " + data + " --script '" + script + "' --report " +
                            (dir / "report.json") + " --record " + (dir / "j.journal"));
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "report.json"));
    EXPECT_EQ(report["script"], dir / "s\uFFFD.json");
    EXPECT_EQ(report["dumps"][0]["prefs"]["Name"], "caf\uFFFD");
    std::istringstream journal(ReadFile(dir / "j.journal"));
    std::string header;
    std::getline(journal, header);
    EXPECT_EQ(nlohmann::json::parse(header)["prefs"]["Name"]["s"], "caf\uFFFD");
}

// Every JSON file the game reads goes through one reader: a FIFO in a file's place is refused at
// once (it would hold start-up until something wrote to it) with the file's name.
TEST(BadInput, AFifoInPlaceOfAFileIsRefusedAtOnce) {
    TestSupport::TempDir dir;
    const std::string fifo = dir / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<const char*, std::function<std::string()>>> readers = {
        {"ads", [&] { return Velkar::Ads::AdsConfig::LoadFile(fifo).error; }},
        {"app", [&] { return Velkar::AppConfig::LoadFile(fifo).error; }},
        {"network", [&] { return Platform::Ads::SimulatedNetworkConfig::LoadFile(fifo).error; }},
        {"script", [&] { return StuntDrive::LoadScript(fifo).error; }},
        {"journal",
         [&] {
             try {
                 Platform::JournalPlayer::Load(fifo);
             } catch (const std::exception& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        auto answer = std::async(std::launch::async, read);
        if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting on the FIFO";
            // Let the reader go: a writer that closes at once gives it the end of the file.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            answer.wait();
            continue;
        }
        EXPECT_NE(answer.get().find(fifo + ": not a regular file (a FIFO)"), std::string::npos);
    }
}

// A number beyond a double in a material is an error naming the file and line, in --validate
// as in play.
TEST(BadInput, AHugeNumberInAMaterialIsAnErrorNamingTheFileAndLine) {
    TestSupport::TempDir content;
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "materials");
    std::ofstream(content / "materials/Huge.json") << "{\"shader\": \"Standard\",\n"
                                                      "\"floats\": {\"_Glossiness\": 1e400}}";
    std::ofstream(content / "scenes/Box.json")
        << R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer",
              "fields": {"mesh": "Box", "material": "materials/Huge.json"}}]}]})";
    Outcome run = RunProgram(content, "--validate " + content.Path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("materials/Huge.json:2:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("number overflow"), std::string::npos) << run.err;
}

// A log file that cannot be written is said once on stderr and the run goes on; a FIFO with no
// reader is refused at once (opening it for writing would wait for one).
TEST(BadInput, ALogFileThatCannotBeWrittenIsSaidOnce) {
    TestSupport::TempDir dir;
    if (fs::exists("/dev/full")) {
        Outcome run = RunProgram(
            dir, "--headless --frames 30 --data-dir " + (dir / "data") + " --log-file /dev/full");
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string line = "error: [log] cannot write to the log file /dev/full: ";
        const size_t first = run.err.find(line);
        EXPECT_NE(first, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(line, first + 1), std::string::npos) << run.err;
    }
    const std::string fifo = dir / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int raw = std::system(("timeout 10 " + std::string(SD_STUNTDRIVE_EXE) +
                                 " --headless --frames 3 --data-dir " + (dir / "data") +
                                 " --log-file " + fifo + " 2>" + (dir / "err.txt"))
                                    .c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1) << "124: still waiting for a reader";
    EXPECT_NE(ReadFile(dir / "err.txt").find("error: [log] cannot open log file " + fifo),
              std::string::npos)
        << ReadFile(dir / "err.txt");
}

// --- runs that must not report success -------------------------------------------------------

// A script that did not come to its end is a failed run, and the report says what ended it.
TEST(BadInput, AScriptCutShortFailsAndTheReportSaysWhatEndedIt) {
    const struct {
        const char* name;
        const char* script;
        const char* options;
        const char* endedBy;
    } cases[] = {
        {"frame limit", R"([{"wait": 10}])", "--frames 30", "frame limit"},
        // The boot scene's idle watcher quits long before the object could come.
        {"idle quit", R"([{"wait_for": {"path": "Canvas/Nothing", "seconds": 86400}}])", "",
         "idle quit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::ofstream(dir / "s.json") << c.script;
        Outcome run = RunProgram(dir, "--headless --data-dir " + (dir / "data") + " --script " +
                                          (dir / "s.json") + " --report " + (dir / "report.json") +
                                          " " + c.options);
        EXPECT_EQ(run.status, 1) << run.err;
        nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "report.json"));
        EXPECT_EQ(report["result"], "running");
        EXPECT_EQ(report["endedBy"], c.endedBy);
        EXPECT_NE(run.err.find("error: [script] " + (dir / "s.json") +
                               ": stopped before its end (" + c.endedBy + ")"),
                  std::string::npos)
            << run.err;
    }
}

// Content without a scene index, or whose boot scene cannot be loaded, cannot start the game:
// an error and a failed run, not empty frames.
TEST(BadInput, ContentThatCannotStartTheGameFailsTheRun) {
    const struct {
        const char* name;
        const char* index;  // null: none
        const char* error;
    } cases[] = {
        {"no index", nullptr,
         "error: [app] the game cannot start: no content file \"scenes/index.json\""},
        {"boot scene broken", R"({"scenes": [{"name": "Boot", "buildIndex": 0}]})",
         "error: [app] the boot scene \"Boot\" cannot be loaded"},
    };
    Platform::Assets& assets = Platform::Assets::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        fs::create_directories(dir / "content/scenes");
        if (c.index) {
            std::ofstream(dir / "content/scenes/index.json") << c.index;
            std::ofstream(dir / "content/scenes/Boot.json") << R"({"objects": [{"name": 1}]})";
        }
        assets.SetRoots({dir / "content"});
        const int status = StuntDrive::Run({"--headless", "--frames", "5", "--data-dir",
                                            dir / "data", "--log-file", dir / "log.txt"});
        assets.SetRoots(Platform::Assets::DefaultRoots());
        EXPECT_EQ(status, 1);
        EXPECT_NE(ReadFile(dir / "log.txt").find(c.error), std::string::npos)
            << ReadFile(dir / "log.txt");
    }
}

}  // namespace
