// The ad network's command-line options: what they parse to, what a bad value reports, and that a
// run of the program sets its network up with them (and records them for a replay).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/Options.h"
#include "tests/support/TempDir.h"

using namespace StuntDrive;

namespace {

// Checks the ad and consent options first through ParseOptions in the test's own process, then
// through the built program run from a shell. The parsing test compares the collected overrides
// and each error text exactly. The program test leaves some options out, reads the log for the
// values the network was set up with, and then reads the arguments in the journal's header line.
TEST(AdsOptions, ParseInOrderAndRefuseBadValues) {
    ParseResult ok =
        ParseOptions({"--ads-fill", "0.5", "--consent-region", "other", "--ads-latency", "0",
                      "--ads-viewer", "close", "--consent-choice", "denied"});
    ASSERT_EQ(ok.error, "");
    // Overrides keep the order they were given in. --consent-choice is not among them: it lands in
    // its own field.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"--ads-fill", "0.5"},
        {"--consent-region", "other"},
        {"--ads-latency", "0"},
        {"--ads-viewer", "close"}};
    EXPECT_EQ(ok.options.adsOverrides, expected);
    EXPECT_EQ(ok.options.consentChoice, "denied");

    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--ads-fill", "1.5"}, "option --ads-fill: \"1.5\" is not a number from 0 to 1"},
        {{"--ads-latency", "-1"}, "option --ads-latency: \"-1\" is not a number from 0 to 600"},
        {{"--consent-region", "us"}, "option --consent-region: must be eea or other"},
        {{"--ads-viewer", "skip"}, "option --ads-viewer: must be watch, close or ignore"},
        {{"--consent-choice", "yes"}, "option --consent-choice: must be granted, denied or unset"},
        {{"--ads-fill"}, "option --ads-fill needs a value"},
    };
    for (const auto& [args, error] : bad)
        EXPECT_EQ(ParseOptions(args).error, error);
}

TEST(AdsOptions, TheProgramSetsItsNetworkUpAndRecordsWhoAnswered) {
    TestSupport::TempDir dir;
    // Latency and viewer are left out here, so the log line below shows their defaults, 1 s and
    // watch.
    const std::string command = std::string(SD_STUNTDRIVE_EXE) + " --headless --frames 3" +
                                " --data-dir " + (dir / "data") + " --log-file " + (dir / "log") +
                                " --record " + (dir / "j.jsonl") +
                                " --ads-fill 0.25 --consent-region other 2>/dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    std::stringstream log;
    log << std::ifstream(dir / "log").rdbuf();
    EXPECT_NE(log.str().find("[ads] simulated ad network: fill 0.25, latency 1 s, consent region "
                             "other, viewer watch"),
              std::string::npos)
        << log.str();

    std::ifstream journal(dir / "j.jsonl");
    std::string header;
    std::getline(journal, header);
    const auto args = nlohmann::json::parse(header)["args"];
    // Neither option was on the command line, yet both are recorded with the values in force.
    const nlohmann::json tail = {"--ads-viewer", "watch", "--consent-choice", "unset"};
    // Must stop the test on a short list, since args.end() - 4 below would otherwise step back
    // past its start.
    ASSERT_GE(args.size(), tail.size());
    EXPECT_EQ(nlohmann::json(std::vector<nlohmann::json>(args.end() - 4, args.end())), tail);
}

}  // namespace
