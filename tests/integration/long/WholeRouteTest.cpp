// The built-in route of --autopilot on the shipped game, from a first launch: every task of it
// done, cash from every source, no error or warning line, and the milestone pictures written (where
// GL can be had); and the route recorded replays to the same state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "integration/GameRun.h"

using GameRunSupport::GameRun;
using J = nlohmann::json;

namespace {

// The game time scripts/play gives the headless demo (the README's first command): the route has
// to fit in it, or the demo a new reader runs stops short with a warning.
std::string PlaySeconds() {
    std::ifstream in(std::filesystem::path(SD_CONTENT_DIR) / ".." / "scripts" / "play");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string flag = "--autopilot --seconds ";
    const size_t at = text.find(flag);
    if (at == std::string::npos)
        return "";
    const size_t from = at + flag.size();
    return text.substr(from, text.find_first_not_of("0123456789", from) - from);
}

TEST(AutopilotRoute, PlaysTheWholeRouteAndEarnsFromEverySource) {
    const std::string seconds = PlaySeconds();
    ASSERT_NE(seconds, "") << "scripts/play runs no --autopilot --seconds N";
    GameRun run;
    const std::string shots = run.File("shots");
    const auto start = std::chrono::steady_clock::now();
    // A region without a consent form: the first launch shows the game's own privacy screen.
    const int status = run.Run("--autopilot --seconds " + seconds +
                               " --consent-region other --screenshot-dir " + shots);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const J& report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.Errors();
    const J& pilot = report["autopilot"];
    std::string failed;
    for (const J& m : pilot["milestones"]) {
        if (m["result"] != "done" && m["result"] != "skipped")
            failed += m["task"].get<std::string>() + ": " + m["result"].get<std::string>() + "\n";
    }
    const std::string stderrText = run.Errors();
    EXPECT_EQ(status, 0) << "the program's stderr ends with:\n"
                         << stderrText.substr(stderrText.size() > 4000 ? stderrText.size() - 4000
                                                                       : 0);
    EXPECT_TRUE(pilot["finished"].get<bool>());
    EXPECT_EQ(failed, "");
    // No error line, but the one that says a machine has no GL context at all (the pictures are
    // then skipped, below).
    std::string errors = run.ErrorLines();
    const std::string noGl = "[sdl] cannot create an OpenGL";
    if (errors.starts_with(noGl) && errors.find('\n') + 1 == errors.size())
        errors.clear();
    EXPECT_EQ(errors, "");
    // Nor a warning: a shipped screen naming a font or an asset the game cannot find warns on
    // every run.
    // A build without the desktop front end has no renderer: it says so once per picture.
    std::string warnings;
    std::istringstream warningLines(run.LogLines("warning"));
    for (std::string line; std::getline(warningLines, line);) {
#ifndef SD_HAVE_DESKTOP
        if (line.find("this build cannot take screenshots") != std::string::npos)
            continue;
#endif
        warnings += line + "\n";
    }
    EXPECT_EQ(warnings, "");
    for (const char* source : {"coins", "jump", "drift", "speedZone", "level"}) {
        EXPECT_GT(report["cashBySource"].value(source, J::object()).value("cash", 0), 0)
            << source << " paid nothing: " << report["cashBySource"].dump();
    }
    // Every milestone's picture, unless the machine has no GL context at all.
    std::set<std::string> pictures;
    for (const J& m : pilot["milestones"]) {
        const std::string task = m["task"];
        if (task.starts_with("screenshot ") && m["result"] == "done")
            pictures.insert(task.substr(11));
    }
    for (const char* picture : {"menu", "world", "level", "garage"}) {
        if (pictures.count(picture)) {
            EXPECT_TRUE(std::filesystem::exists(shots + "/" + picture + ".png")) << picture;
        } else {
#ifdef SD_HAVE_DESKTOP
            EXPECT_NE(run.ErrorLines().find(noGl), std::string::npos) << "no picture " << picture;
#endif
        }
    }
    std::cout << "[ route    ] " << report["frames"] << " frames in " << wall << " s; cash "
              << report["cashBySource"].dump() << "\n";
}

}  // namespace

namespace {

// In the region the game starts in by default, the interstitial after the won level is still up
// when the route reaches the garage button: the route waits it out as a player must, and the
// garage's camera has slid on to the car on show by the time its picture is taken.
TEST(AutopilotRoute, TheGarageAfterAWonLevelLooksAtTheCarOnShow) {
    GameRun run;
    const int status = run.Run("--autopilot --screenshot-dir " + run.File("shots"));
    const J& report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.Errors();
    EXPECT_EQ(status, 0);
    std::string camera;
    for (const J& m : report["autopilot"]["milestones"]) {
        if (m["task"] == "the garage camera on the car on show")
            camera = m["result"];
    }
    EXPECT_EQ(camera, "done") << run.LogLines("warning");
    EXPECT_GT(report["cashBySource"].value("level", J::object()).value("cash", 0), 0)
        << "no level won on the way";
}

// The whole route recorded and played back from its journal alone ends in the same state.
TEST(AutopilotRoute, ARecordedRouteReplaysToTheSameState) {
    GameRun run;
    run.Run("--autopilot --consent-region other --seed 5 --screenshot-dir " + run.File("shots") +
            " --record " + run.File("route.jsonl"));
    ASSERT_TRUE(run.Report().is_object()) << run.Errors();
    const J recorded = run.Report()["dumps"].back();
    ASSERT_EQ(run.Run("--replay " + run.File("route.jsonl")), 0) << run.Errors();
    const J replayed = run.Report()["dumps"].back();
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
    EXPECT_EQ(replayed["cash"], recorded["cash"]);
    EXPECT_EQ(replayed["state"]["vehicle"], recorded["state"]["vehicle"]);
    EXPECT_EQ(replayed["stateHash"], recorded["stateHash"]);
}

}  // namespace
