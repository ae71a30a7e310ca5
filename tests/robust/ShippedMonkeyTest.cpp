// The monkey test in the shipped scenes: the boot scene as the program starts it, the gameplay
// scene it hands over to with every screen, the garage and the open world behind the menu, the
// ads on the hand-driven ad network. Every visible button can be pressed; the screen manager
// must show exactly one current screen after every event.
//
// The CI slice is a few fixed seeds. The long run, in the sanitizer build:
//   SD_MONKEY_SHIPPED_SEEDS=100 SD_MONKEY_SHIPPED_EVENTS=10000 SD_MONKEY_SHIPPED_FIRST_SEED=1
//     build/sanitize/tests/robust/test_robust --gtest_filter='MonkeyShipped*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "monkey/Monkey.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneIndex.h"
#include "platform/ui/Button.h"

namespace {

using Game::UI::UIManager;
using Global::GlobalManager;
using Platform::SceneObject;

int64_t EnvCount(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

class ShippedWorld : public Monkey::MonkeyWorld {
public:
    explicit ShippedWorld(uint64_t seed) {
        Platform::EngineConfig config;
        config.seed = seed;
        config.logToStderr = false;
        engine_ = std::make_unique<Platform::Engine>(config);
        GlobalManager::Reset();
        StuntDrive::RegisterContentTypes();
        // The build order the game ships with (the content's index may still lag behind).
        std::string error;
        auto index = Platform::SceneIndex::Parse("shipped order", R"({"scenes": [
            {"name": "Boot", "buildIndex": 0, "file": "scenes/Boot.json"},
            {"name": "Gameplay", "buildIndex": 1, "file": "scenes/Gameplay.json"},
            {"name": "Day Scene", "buildIndex": 2, "file": "scenes/DayScene.json"}]})",
                                                 error);
        if (!index) {
            problem = error;
            return;
        }
        index->RegisterWith(engine_->Scenes());
        ads_ = &Platform::Ads::TestAdNetwork::Install(*engine_);
        if (!engine_->Scenes().LoadSceneNow("Boot")) {
            problem = "the boot scene does not load";
            return;
        }
        // Started offline, the ad start-up releases the boot screen at once, and it hands over
        // to the gameplay scene after its wait; the monkey brings the network back and away.
        engine_->App().OverrideReachability(Platform::NetworkReachability::NotReachable);
        for (int i = 0; i < 600 && !engine_->Scenes().Find("Gameplay"); ++i)
            engine_->StepFrames(1);
        if (!engine_->Scenes().Find("Gameplay"))
            problem = "the boot scene never handed over to the gameplay scene";
        engine_->App().ClearReachabilityOverride();
        engine_->StepFrames(2);
    }
    ~ShippedWorld() override { GlobalManager::Reset(); }

    Platform::Engine& GetEngine() override { return *engine_; }
    std::vector<Platform::Button*> PressableButtons() override {
        std::vector<Platform::Button*> out;
        auto& scenes = engine_->Scenes();
        for (size_t i = 0; i < scenes.LoadedCount(); ++i) {
            Platform::Scene& scene = scenes.LoadedAt(i);
            for (size_t r = 0; r < scene.RootCount(); ++r) {
                for (auto* b : scene.Root(r).GetComponentsInChildren<Platform::Button>()) {
                    if (b->GetSceneObject().ActiveInHierarchy() && b->IsInteractable())
                        out.push_back(b);
                }
            }
        }
        return out;
    }
    std::vector<int32_t> VehiclePrices() override {
        std::vector<int32_t> prices;
        if (SceneObject* garage = engine_->Scenes().FindObject("Canvas/Garage")) {
            if (auto* selection = garage->GetComponent<VehicleSelection>()) {
                for (const Vehicles& v : selection->vehiclesList)
                    prices.push_back(v.VehiclePrice);
            }
        }
        return prices;
    }
    Platform::Ads::TestAdNetwork* Ads() override { return ads_; }
    // How many of the screen manager's screens are shown, the one a transition is taking out
    // (the previous screen while the current one is already shown) aside: exactly one when the
    // bookkeeping holds. On a first launch the privacy screen is shown as the previous screen,
    // before any screen is current. The reward-received panel is left out: it is shown over
    // whatever screen is current when a reward arrives, never made current itself.
    std::optional<int> CurrentScreens() override {
        UIManager* ui = UIManager::Instance.Get();
        if (!ui)
            return 0;
        const Platform::Image* leaving = ui->PreviousScreen().Get();
        const Platform::Image* current = ui->CurrentScreen().Get();
        std::vector<const Platform::Image*> shown;
        auto note = [&](const Platform::Image* screen) {
            if (screen && screen->GetSceneObject().ActiveInHierarchy() &&
                std::find(shown.begin(), shown.end(), screen) == shown.end()) {
                shown.push_back(screen);
            }
        };
        note(current);
        note(leaving);
        note(ui->PrivacyScreen().Get());
        for (const auto* s :
             {&ui->menuScreen, &ui->modeScreen, &ui->levelScreen, &ui->loadingScreen,
              &ui->gameplayScreen, &ui->missionScreen, &ui->settingScreen, &ui->completeScreen,
              &ui->failScreen, &ui->rewardedScreen}) {
            note(s->Get());
        }
        const auto has = [&](const Platform::Image* s) {
            return s && std::find(shown.begin(), shown.end(), s) != shown.end();
        };
        const bool outgoing = leaving != current && has(leaving) && has(current);
        shownNames.clear();
        for (const auto* screen : shown) {
            shownNames += screen->GetSceneObject().Path() +
                          (screen == current ? " (current)" : "") +
                          (screen == leaving ? " (previous)" : "") + "; ";
        }
        return int(shown.size()) - (outgoing ? 1 : 0);
    }

    std::string problem;
    std::string shownNames;  // the screens shown at the last count, for the report

private:
    std::unique_ptr<Platform::Engine> engine_;
    Platform::Ads::TestAdNetwork* ads_ = nullptr;
};

TEST(MonkeyShipped, RandomPlayInTheShippedScenesKeepsEveryInvariant) {
    const int64_t first = EnvCount("SD_MONKEY_SHIPPED_FIRST_SEED", 1);
    const int64_t seeds = EnvCount("SD_MONKEY_SHIPPED_SEEDS", 3);
    const int64_t events = EnvCount("SD_MONKEY_SHIPPED_EVENTS", 1500);
    std::map<std::string, int64_t> byKind;
    int64_t total = 0;
    int inWorld = 0;
    for (int64_t seed = first; seed < first + seeds; ++seed) {
        ShippedWorld world{uint64_t(seed)};
        ASSERT_TRUE(world.problem.empty()) << world.problem;
        Monkey::RunResult run = Monkey::Run(world, uint64_t(seed), events);
        ASSERT_TRUE(run.violation.empty())
            << run.violation << "\nshown: " << world.shownNames << "\nlast events:\n"
            << run.lastEvents;
        total += run.events;
        for (const auto& [kind, n] : run.byKind)
            byKind[kind] += n;
        inWorld += world.GetEngine().Scenes().Find("Day Scene") ? 1 : 0;
    }
    std::printf(
        "monkey (shipped scenes): %lld events over seeds %lld-%lld, %d of them ending in "
        "the open world:",
        (long long)total, (long long)first, (long long)(first + seeds - 1), inWorld);
    for (const auto& [kind, n] : byKind)
        std::printf(" %s %lld", kind.c_str(), (long long)n);
    std::printf("\n");
    EXPECT_GT(byKind["press"], 0);
}

}  // namespace
