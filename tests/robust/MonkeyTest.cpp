// The monkey test on the world that exists today: the engine, GlobalManager, the ad controller
// on the hand-driven ad network, and a canvas of buttons standing in for the menus and the
// garage (coins, purchases, the music toggle, rewarded and interstitial ads). The driving world
// and the real screens join as another MonkeyWorld.
//
// SD_MONKEY_SEEDS (default 4) seeds of SD_MONKEY_EVENTS events each (default 2,500); a long run:
//   SD_MONKEY_SEEDS=100 SD_MONKEY_EVENTS=10000 build/sanitize/tests/robust/test_robust
//     --gtest_filter='Monkey*'
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game/ads/AdsController.h"
#include "game/state/GlobalManager.h"
#include "monkey/Monkey.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using Global::GlobalManager;
using Platform::SceneObject;

// An unset or empty variable gives the fallback. Text that is not a number reads as 0 through
// atoll, so zero seeds would run and the press count checked at the end of the test would stay at
// 0 and fail it.
int64_t EnvCount(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

// Empty on purpose: it only gives the ad controller's sceneLoader reference a real component to
// point at.
class LoaderStandIn : public Platform::Component {};

// What can be played today, laid out on one canvas.
class TodaysWorld : public Monkey::MonkeyWorld {
public:
    // The engine comes first because the ad network is installed into it, and GlobalManager is
    // reset before any button can touch cash or flags, so a seed starts from the same state
    // whatever ran earlier.
    explicit TodaysWorld(uint64_t seed) {
        Platform::EngineConfig config;
        config.seed = seed;
        config.logToStderr = false;
        engine_ = std::make_unique<Platform::Engine>(config);
        GlobalManager::Reset();
        ads_ = &Platform::Ads::TestAdNetwork::Install(*engine_);

        auto& controllerObject = SceneObject::Create("AdsController");
        auto& loader = SceneObject::Create("Loader").AddComponent<LoaderStandIn>();
        loader.SetEnabled(false);
        auto& controller = controllerObject.AddComponent<Velkar::Ads::AdsController>();
        controller.sceneLoader = Platform::Ref<Platform::Component>(&loader);
        auto& bannerCanvas = SceneObject::Create("BannerCanvas");
        bannerCanvas.SetActive(false);
        controller.canvas = Platform::Ref<SceneObject>(&bannerCanvas);

        canvas_ = &SceneObject::Create("Canvas");
        canvas_->AddComponent<Platform::Canvas>();
        Add("Menu/Coin", [] { GlobalManager::AddCash(150); });
        Add("Menu/Music", [] { GlobalManager::SetIsMusic(!GlobalManager::IsMusic()); });
        Add("Menu/LoadRewarded", [] { Controller().RequestAndLoadRewardedAd(); });
        // Only a Finished result pays the 500; an ad that ends with any other result leaves the
        // cash alone.
        Add("Menu/Rewarded", [] {
            Controller().ShowRewardedAd([](AdsResult r) {
                if (r == AdsResult::Finished)
                    GlobalManager::AddCash(500);
            });
        });
        Add("Menu/LoadInterstitial", [] { Controller().RequestAndLoadInterstitialAd(); });
        Add("Menu/Interstitial", [] { Controller().ShowInterstitialAd(); });
        // The index is captured by value, since the press comes long after this loop variable is
        // gone.
        for (int i = 0; i < int(kPrices.size()); ++i)
            Add("Garage/Buy" + std::to_string(i), [i] { Buy(i); });
        // A panel that is never shown: its button must never be pressed.
        hidden_ = &Add("Hidden/Never", [this] { ++hiddenPresses; });
        // The panel is switched off, not the button itself, so the button is ruled out only
        // through ActiveInHierarchy. It still sits in buttons_ like the others, which makes
        // hiddenPresses a real test of that filter.
        hidden_->GetSceneObject().Parent()->SetActive(false);
        engine_->StepFrames(2);
    }
    // GlobalManager is static and outlives this world. The reset runs before the members are
    // destroyed, so the engine still exists at that point.
    ~TodaysWorld() override { GlobalManager::Reset(); }

    Platform::Engine& GetEngine() override { return *engine_; }
    std::vector<Platform::Button*> PressableButtons() override {
        std::vector<Platform::Button*> out;
        for (auto* b : buttons_) {
            if (b->GetSceneObject().ActiveInHierarchy() && b->IsInteractable())
                out.push_back(b);
        }
        return out;
    }
    // The same table Buy charges from, so the prices the invariants are checked against cannot
    // drift from the prices paid.
    std::vector<int32_t> VehiclePrices() override { return {kPrices.begin(), kPrices.end()}; }
    Platform::Ads::TestAdNetwork* Ads() override { return ads_; }
    // There is no screen manager here, so no count is given rather than a count of zero.
    std::optional<int> CurrentScreens() override { return std::nullopt; }

    int hiddenPresses = 0;

private:
    // The position in the table is the vehicle number passed to VehicleKey. Vehicle 0 costs
    // nothing, so buying it sets its flag without lowering the cash.
    static constexpr std::array<int32_t, 5> kPrices = {0, 700, 1500, 4000, 12000};
    static Velkar::Ads::AdsController& Controller() {
        return *Velkar::Ads::AdsController::Instance;
    }
    // The garage's rule: an owned vehicle is not sold again; the price is paid first.
    static void Buy(int i) {
        const std::string key = GlobalManager::VehicleKey(i);
        // With 600 in cash, Buy(1) stops here because the price is 700; with 750 it goes on and
        // leaves 50. Cash equal to the price is enough.
        if (Platform::Prefs::GetInt(key) == GlobalManager::Marker ||
            GlobalManager::Cash() < kPrices[size_t(i)]) {
            return;
        }
        // Payment and flag are written in the same press. A fall in cash without a newly owned
        // vehicle is what CheckInvariants reports as broken.
        GlobalManager::SetCash(GlobalManager::Cash() - kPrices[size_t(i)]);
        Platform::Prefs::SetInt(key, GlobalManager::Marker);
    }

    // A button at "Panel/Name", each on its own spot of the canvas.
    Platform::Button& Add(const std::string& path, std::function<void()> onClick) {
        // "Menu/Coin" splits into the panel "Menu" and the button "Coin". The panel is created by
        // the first button that names it and shared by the later ones.
        const std::string panelName = path.substr(0, path.find('/'));
        SceneObject* panel = canvas_->Find(panelName);
        if (!panel) {
            panel = &SceneObject::Create(panelName, canvas_);
            panel->AddComponent<Platform::RectTransform>().SetSizeDelta({1920, 1080});
        }
        auto& object = SceneObject::Create(path.substr(path.find('/') + 1), panel);
        auto& rect = object.AddComponent<Platform::RectTransform>();
        // The count runs across all panels, so buttons on different panels do not overlap either.
        // Eight fit in a row: number 7 lands at x 740, y -400, and number 8 starts the next row at
        // x -800, y -240. Steps of 220 by 160 leave gaps of 20 and 40 around a 200 by 120 button.
        const int n = int(buttons_.size());
        rect.SetAnchoredPosition(
            {-800.0f + 220.0f * float(n % 8), -400.0f + 160.0f * float(n / 8)});
        rect.SetSizeDelta({200, 120});
        object.AddComponent<Platform::Image>();
        auto& button = object.AddComponent<Platform::Button>();
        button.OnClick().AddListener(std::move(onClick));
        buttons_.push_back(&button);
        return button;
    }

    // The only owning member. The pointers below are borrowed and must not be used once the engine
    // is gone.
    std::unique_ptr<Platform::Engine> engine_;
    Platform::Ads::TestAdNetwork* ads_ = nullptr;
    SceneObject* canvas_ = nullptr;
    Platform::Button* hidden_ = nullptr;
    std::vector<Platform::Button*> buttons_;
};

TEST(Monkey, RandomPlayOverFixedSeedsKeepsEveryInvariant) {
    const int64_t seeds = EnvCount("SD_MONKEY_SEEDS", 4);
    const int64_t events = EnvCount("SD_MONKEY_EVENTS", 2500);
    std::map<std::string, int64_t> byKind;
    int64_t total = 0;
    for (int64_t seed = 1; seed <= seeds; ++seed) {
        // A fresh world for each seed, destroyed before the next is built. The same seed drives
        // both the engine and the monkey, so a failing seed can be run again.
        TodaysWorld world{uint64_t(seed)};
        Monkey::RunResult run = Monkey::Run(world, uint64_t(seed), events);
        ASSERT_TRUE(run.violation.empty()) << run.violation << "\nlast events:\n" << run.lastEvents;
        EXPECT_EQ(world.hiddenPresses, 0) << "a button on a hidden panel was pressed";
        EXPECT_GT(GlobalManager::Cash(), 0) << "no press reached the coin button";
        EXPECT_GT(world.Ads()->ShowRequests(Platform::Ads::AdFormat::Rewarded) +
                      world.Ads()->LoadRequests(Platform::Ads::AdFormat::Rewarded),
                  0)
            << "no press reached the ad buttons";
        total += run.events;
        for (const auto& [kind, n] : run.byKind)
            byKind[kind] += n;
    }
    std::printf("monkey: %lld events over %lld seeds:", (long long)total, (long long)seeds);
    for (const auto& [kind, n] : byKind)
        std::printf(" %s %lld", kind.c_str(), (long long)n);
    std::printf("\n");
    // Indexing a kind that never occurred inserts it with 0, so a missing kind fails here; the
    // summary is already printed by then.
    EXPECT_GT(byKind["press"], 0);
    EXPECT_GT(byKind["ad"], 0);
}

// The checks themselves, on snapshots made by hand: each broken rule is named.
TEST(Monkey, InvariantsNameWhatBroke) {
    using Monkey::Snapshot;
    // Vehicle 1 costs 700: going from 1000 to 300 with Vehicle1 newly set holds, while going to
    // 200 means 800 was paid and is reported.
    const std::vector<int32_t> prices = {0, 700};
    auto snap = [](int32_t cash, std::map<std::string, int32_t> flags) {
        Snapshot s;
        s.cash = cash;
        s.flags = std::move(flags);
        return s;
    };
    struct Case {
        const char* name;
        Snapshot before, after;
        std::optional<int> screens;
        const char* broken;  // part of the message, or null when all hold
    };
    const Case cases[] = {
        {"coins", snap(100, {}), snap(250, {}), 1, nullptr},
        {"purchase", snap(1000, {}), snap(300, {{"Vehicle1", 6676}}), 1, nullptr},
        {"negative", snap(100, {}), snap(-5, {}), std::nullopt, "cash is negative"},
        {"fall without purchase", snap(100, {}), snap(90, {}), std::nullopt, "with 0 vehicles"},
        {"wrong price", snap(1000, {}), snap(200, {{"Vehicle1", 6676}}), std::nullopt,
         "which costs 700"},
        {"flag of 1", snap(0, {}), snap(0, {{"Vehicle2Upgraded", 1}}), std::nullopt,
         "Vehicle2Upgraded holds 1"},
        {"cleared", snap(0, {{"UnlockPaintsButton", 6676}}), snap(0, {}), std::nullopt,
         "UnlockPaintsButton was cleared"},
        {"two screens", snap(0, {}), snap(0, {}), 2, "2 screens are current"},
    };
    for (const Case& c : cases) {
        auto broken = Monkey::CheckInvariants(c.before, c.after, prices, c.screens);
        if (!c.broken) {
            EXPECT_FALSE(broken) << c.name << ": " << *broken;
        } else {
            // Must stop the test when nothing was reported, because the next line dereferences the
            // result.
            ASSERT_TRUE(broken) << c.name;
            EXPECT_NE(broken->find(c.broken), std::string::npos) << c.name << ": " << *broken;
        }
    }
}

}  // namespace
