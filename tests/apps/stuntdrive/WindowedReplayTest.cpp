// A session played at the window as a person plays it (SDL's own mouse, keyboard and window
// events, real frame times, the consent dialog and the ads answered by clicks), recorded, then
// replayed from its journal alone, headless and in a window: both end in the recorded state.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/App.h"
#include "apps/stuntdrive/RunObserver.h"
#include "game/state/GlobalManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/TempDir.h"
#include "support/UiPointer.h"

#if SD_HAVE_DESKTOP
#include <SDL2/SDL.h>
#endif

namespace {

using Json = nlohmann::json;
using namespace Platform;

#if SD_HAVE_DESKTOP

Json ReadJson(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

// A person at the window, by SDL events: answers the consent dialog and any full-screen ad with
// the overlay's buttons, clicks through the menus into the world, drives with the keyboard,
// leaves the window and comes back, pauses and resumes, then closes the window.
class Person : public StuntDrive::RunObserver {
public:
    void BeforeStep(Engine& engine, int64_t) override {
        ++pass_;
        if (releaseAt_) {
            Mouse(SDL_MOUSEBUTTONUP, *releaseAt_);
            releaseAt_.reset();
            return;
        }
        if (AnswerAds(engine) || step_ >= Plan().size())
            return;
        if (Plan()[step_](engine))
            ++step_, since_ = pass_;
    }
    std::vector<std::string> done;  // what the person did, for the failure message
    bool Finished() const { return !plan_.empty() && step_ >= plan_.size(); }

private:
    using Step = std::function<bool(Engine&)>;

    // Window pixels (origin top left) from the UI's screen pixels (origin bottom left).
    void ClickWindow(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(x);
        e.motion.y = int(y);
        SDL_PushEvent(&e);
        Mouse(SDL_MOUSEBUTTONDOWN, {x, y});
        releaseAt_ = Vector2{x, y};
    }
    void Mouse(uint32_t type, Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
    }
    static void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void Window(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    bool AnswerAds(Engine& engine) {
        auto* ads = dynamic_cast<Ads::SimulatedAdNetwork*>(engine.GetService<Ads::AdNetwork>());
        if (!ads || !ads->OverlayUp())
            return false;
        const Ads::AdScreen screen = ads->Screen();
        for (const Ads::OverlayButton& b : screen.overlay->buttons) {
            if ((b.label == "Consent" || b.label == "Close") && b.enabled) {
                ClickWindow(b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
                done.push_back("ad: " + b.label);
                break;
            }
        }
        return true;  // nothing else is pressed while the overlay covers the game
    }
    // Clicks `path` once it can be clicked.
    Step Click(std::string path) {
        return [this, path](Engine& engine) {
            SceneObject* o = engine.Scenes().FindObject(path);
            if (!o || !o->ActiveInHierarchy() || pass_ - since_ < 30)
                return false;  // and a moment for the screen to settle
            auto at = TestSupport::ClickPoint(engine, *o);
            if (!at)
                return false;
            const float height = UISystem::Of(engine).ScreenSize().y;
            ClickWindow(at->x, height - at->y);
            done.push_back(path);
            return true;
        };
    }
    Step Hold(SDL_Scancode code, int passes) {
        return [this, code, passes](Engine&) {
            if (pass_ == since_ + 1)
                Key(code, true);
            if (pass_ < since_ + passes)
                return false;
            Key(code, false);
            done.push_back("key " + std::to_string(int(code)));
            return true;
        };
    }
    Step Away(int passes) {
        return [this, passes](Engine&) {
            if (pass_ == since_ + 1)
                Window(SDL_WINDOWEVENT_FOCUS_LOST);
            if (pass_ < since_ + passes)
                return false;
            Window(SDL_WINDOWEVENT_FOCUS_GAINED);
            done.push_back("away and back");
            return true;
        };
    }
    Step Wait(int passes) {
        return [this, passes](Engine&) { return pass_ >= since_ + passes; };
    }
    Step Quit() {
        return [](Engine&) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            return true;
        };
    }
    const std::vector<Step>& Plan() {
        if (plan_.empty()) {
            // The consent dialog's answer stands for the privacy screen.
            plan_ = {Click("Canvas/Menu/Play"),
                     Click("Canvas/Mode/Free Ride"),
                     Click("Canvas/Level/Day City"),
                     Click("Canvas/Gameplay/Pause"),
                     Click("Canvas/Pause/Resume"),
                     Wait(60),
                     Hold(SDL_SCANCODE_W, 150),
                     Hold(SDL_SCANCODE_D, 30),
                     Away(20),
                     Hold(SDL_SCANCODE_S, 60),
                     Wait(30),
                     Quit()};
        }
        return plan_;
    }

    std::vector<Step> plan_;
    size_t step_ = 0;
    int64_t pass_ = 0, since_ = 0;
    std::optional<Vector2> releaseAt_;
};

int RunProgram(const std::string& options, const std::string& env = "") {
    const int status = std::system((env + " " + SD_STUNTDRIVE_EXE + " " + options).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowedReplay, APersonsSessionReplaysToItsStateHeadlessAndInAWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestSupport::TempDir dir;
    const std::string journal = dir / "session.jsonl";
    Person person;
    Global::GlobalManager::Reset();
    const int status =
        StuntDrive::Run({"--window", "640x360", "--seed", "4", "--data-dir", dir / "data",
                         "--record", journal, "--report", dir / "recorded.json", "--seconds", "90"},
                        &person);
    Global::GlobalManager::Reset();
    const Json recorded = ReadJson(dir / "recorded.json");
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(recorded.is_object());
    bool inAWindow = false;
    for (const Json& line : recorded["dumps"][0]["log"])
        inAWindow = inAWindow || line["message"].get<std::string>().ends_with(" in a window");
    if (!inAWindow)
        GTEST_SKIP() << "no window could be opened here";
    std::string did;
    for (const std::string& d : person.done)
        did += d + "; ";
    ASSERT_TRUE(person.Finished()) << "the person got as far as: " << did;
    const Json end = recorded["dumps"].back();
    ASSERT_TRUE(end["state"]["vehicle"].is_object()) << end["state"].dump();
    EXPECT_EQ(end["state"]["currentScreen"], "Gameplay") << did;
    EXPECT_EQ(recorded["errorLines"], 0) << end["log"].dump(1);

    // The journal alone: no data folder, no person, no window or another one.
    ASSERT_EQ(RunProgram("--headless --replay " + journal + " --report " + (dir / "headless.json") +
                         " 2>" + (dir / "headless.txt")),
              0);
    const Json headless = ReadJson(dir / "headless.json")["dumps"].back();
    EXPECT_EQ(headless["frame"], end["frame"]);
    EXPECT_EQ(headless["state"], end["state"]);
    EXPECT_EQ(headless["cash"], end["cash"]);
    EXPECT_EQ(headless["stateHash"], end["stateHash"]);

    ASSERT_EQ(RunProgram("--replay " + journal + " --report " + (dir / "windowed.json") + " 2>" +
                             (dir / "windowed.txt"),
                         "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"),
              0);
    const Json windowed = ReadJson(dir / "windowed.json")["dumps"].back();
    EXPECT_EQ(windowed["state"], end["state"]);
    EXPECT_EQ(windowed["stateHash"], end["stateHash"]);
}

#endif

}  // namespace
