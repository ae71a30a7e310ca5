// GameRun: runs the shipped program headless on the real content, with a script written by the
// test, in a data folder of the test's own, and reads back its report.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace GameRunSupport {

inline std::string ReadAll(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// One list of script steps from steps and lists of steps, in order.
inline nlohmann::json Steps(std::initializer_list<nlohmann::json> parts) {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& part : parts) {
        if (part.is_array())
            out.insert(out.end(), part.begin(), part.end());
        else
            out.push_back(part);
    }
    return out;
}

// Steps from a first launch to driving in the open world: the boot scene's few seconds, the
// privacy screen accepted, then the menu's way into the world. Each press waits for its button
// and a moment for the screen's transition.
inline nlohmann::json FirstLaunchToWorld() {
    using J = nlohmann::json;
    J steps = J::array();
    for (const char* button : {"Canvas/Privacy/Accept", "Canvas/Menu/Play", "Canvas/Mode/Free Ride",
                               "Canvas/Level/Day City"}) {
        steps.push_back({{"wait_for", button}});
        steps.push_back({{"wait", 0.5}});
        steps.push_back({{"press", button}});
    }
    steps.push_back({{"wait_for", "Canvas/Gameplay"}});
    steps.push_back({{"wait", 2}});  // the world is there and the car on its wheels
    return steps;
}

class GameRun {
public:
    // The folder of this run's files; `data` is the game's data folder (kept between runs).
    GameRun() : data_(dir_ / "data") {}

    const std::string& DataDir() const { return data_; }
    std::string File(const std::string& name) const { return dir_ / name; }

    // Runs `steps` as a script with these extra options; answers the exit status. The report is
    // in Report(), stderr in Errors(). The ad network plays a region without a consent form, so
    // that a first launch shows the game's own privacy screen (a consent form, once answered,
    // stands for it).
    int Play(const nlohmann::json& steps, const std::string& options = "") {
        const std::string script = dir_ / "script.json";
        std::ofstream(script) << nlohmann::json{{"steps", steps}}.dump(1);
        return Run("--consent-region other --script " + script + " " + options);
    }
    // Runs the program headless with `options`, its data folder and a report.
    int Run(const std::string& options) {
        std::remove(Path("report.json").c_str());
        const std::string command = std::string(SD_STUNTDRIVE_EXE) + " --headless --data-dir " +
                                    data_ + " --report " + Path("report.json") + " " + options +
                                    " 2>" + Path("stderr.txt");
        const int status = std::system(command.c_str());
        report_ = nlohmann::json::parse(ReadAll(Path("report.json")), nullptr, false);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const nlohmann::json& Report() const { return report_; }
    std::string Errors() const { return ReadAll(Path("stderr.txt")); }
    // The dump labelled `label` (null when there is none).
    nlohmann::json Dump(const std::string& label) const {
        if (report_.is_object() && report_.contains("dumps")) {
            for (const auto& d : report_["dumps"]) {
                if (d.value("label", "") == label)
                    return d;
            }
        }
        return nullptr;
    }
    // Every error line of the run's log, one per line.
    std::string ErrorLines() const { return LogLines("error"); }
    // Every line of the run's log at `level` ("info", "warning" or "error"), one per line.
    std::string LogLines(const std::string& level) const {
        std::string out;
        if (!report_.is_object() || !report_.contains("dumps"))
            return "(no report)";
        for (const auto& d : report_["dumps"]) {
            for (const auto& line : d["log"]) {
                if (line.value("level", "") == level)
                    out += line.value("message", "") + "\n";
            }
        }
        return out;
    }

private:
    std::string Path(const std::string& name) const { return dir_ / name; }
    TestSupport::TempDir dir_;
    std::string data_;
    nlohmann::json report_;
};

// True when a dump lists `screen` among the active screens.
inline bool ScreenUp(const nlohmann::json& dump, const std::string& screen) {
    if (!dump.is_object())
        return false;
    for (const auto& s : dump["state"]["screens"]) {
        if (s == screen)
            return true;
    }
    return false;
}

}  // namespace GameRunSupport
