// Bad input to the program itself: a damaged preference file, scripts with a wrong field and
// unknown or malformed options. Each gives a clear error naming what was wrong, and nothing the
// player had is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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
                "not valid JSON: [json.exception.out_of_range.406] number overflow"}),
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
                "option --seconds needs a number of seconds of 0 or more, not \"-1\""},
        BadCase{"MissingValue", "--headless --data-dir", "option --data-dir needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
