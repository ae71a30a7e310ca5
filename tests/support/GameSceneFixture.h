// GameSceneFixture: a small gameplay scene built in code, as a scene load would leave it: a
// canvas with the screens the flow uses (privacy, menu, gameplay, mission with its title text,
// complete, fail, reward received), the fade overlay, the HUD texts and the countdown text, the
// screen manager, the game manager with the shared audio source, a level handler with three
// levels (inactive templates whose first child is the start pose, and open-world start points),
// the player's car (the vehicle test double) and the hand-driven ad network. Haptic pulses are
// recorded. The ad controller is only created when a test asks for it.
#pragma once

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/LevelHandler.h"
#include "game/state/GlobalManager.h"
#include "game/ui/DisableScreenAfterFadeOut.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/SceneObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHaptics.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/TestVehicle.h"
#include "tests/game/ads/AdsFixture.h"

namespace FlowTest {

using HapticKind = Platform::HapticFeedback;
using Game::Managers::GameManager;
using Game::UI::Screen;
using Game::UI::UIManager;
using Global::GlobalManager;
using Platform::SceneObject;
using Platform::Vector3;

// The constructor builds the scene but leaves the screen manager and the game manager inactive, so
// a test can still change their fields before it calls Begin or BeginWithAds. The fixture keeps
// plain pointers into the scene and deletes none of them.
class GameSceneFixture : public AdsTest::AdsFixture {
public:
    static constexpr int kLevels = 3;

    GameSceneFixture() {
        // This is a static call that takes no engine, so its state is not tied to this fixture's
        // engine. It runs before any game component is created.
        GlobalManager::Reset();

        canvas = &SceneObject::Create("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        privacy = MakeScreen("Privacy");
        menu = MakeScreen("Menu");
        gameplay = MakeScreen("Gameplay");
        mission = MakeScreen("Mission");
        // The title is a child of the mission screen and its own active flag stays on, so showing
        // the screen shows the title with it.
        missionTitle = &MakeText("Title", &mission->GetSceneObject());
        complete = MakeScreen("Complete");
        fail = MakeScreen("Fail");
        rewardReceived = MakeScreen("RewardReceived");
        counter = &MakeText("Counter", canvas);
        // MakeText leaves its object active, so the countdown has to be hidden explicitly, while
        // the cash and level score texts stay on.
        counter->GetSceneObject().SetActive(false);
        cashText = &MakeText("Cash", canvas);
        levelScore = &MakeText("LevelScore", canvas);

        SceneObject& overlayObject = SceneObject::Create("Overlay", canvas);
        // The overlay is inactive while its components are added and its image is assigned.
        // Neither the constructor nor Begin activates it.
        overlayObject.SetActive(false);
        overlayObject.AddComponent<Platform::RectTransform>().Stretch();
        auto& overlayImage = overlayObject.AddComponent<Platform::Image>();
        overlayObject.AddComponent<Platform::CanvasGroup>();
        auto& overlay = overlayObject.AddComponent<DisableScreenAfterFadeOut>();
        overlay.fadeImage = &overlayImage;

        SceneObject& uiObject = SceneObject::Create("UIManager");
        // Kept inactive so that the screen, text and sound fields below are all filled in before
        // the manager first runs.
        uiObject.SetActive(false);
        uiObject.AddComponent<Platform::AudioSource>().SetPlayOnAwake(false);
        ui = &uiObject.AddComponent<UIManager>();
        ui->SetPrivacyScreen(privacy);
        ui->menuScreen = menu;
        ui->gameplayScreen = gameplay;
        ui->missionScreen = mission;
        ui->completeScreen = complete;
        ui->failScreen = fail;
        ui->rewardedReceivedScreen = rewardReceived;
        ui->disableScreen = &overlay;
        ui->counterText = counter;
        ui->gameplayeScoreText = cashText;
        ui->levelScoreText = levelScore;
        ui->winSound = Platform::AudioClip::Make("win", 1.0f);
        ui->buttonSound = Platform::AudioClip::Make("click", 0.1f);

        SceneObject& gameObject = SceneObject::Create("GameManager");
        // Inactive until Begin for the same reason: the audio source and its clip are in place on
        // this object before GameManager runs.
        gameObject.SetActive(false);
        music = &gameObject.AddComponent<Platform::AudioSource>();
        music->SetPlayOnAwake(false);
        music->SetClip(Platform::AudioClip::Make("music", 60.0f));
        game = &gameObject.AddComponent<GameManager>();

        // Unlike the two managers, this object stays active. Its level list is still complete
        // before a frame can run, because the constructor steps none after creating it.
        SceneObject& levelsObject = SceneObject::Create("LevelHandler");
        levels = &levelsObject.AddComponent<LevelHandler>();
        for (int i = 0; i < kLevels; ++i) {
            SceneObject& level = SceneObject::Create("Level" + std::to_string(i));
            level.SetActive(false);
            // Levels sit 100 units apart along X. With no rotation or scale set on the level, the
            // start pose of level 1 is at (105, 0, 10) in the world.
            level.GetTransform().SetPosition({100.0f * float(i), 0, 0});
            SceneObject& start = SceneObject::Create("Start", &level);
            start.GetTransform().SetLocalPosition({5, 0, 10});
            start.GetTransform().SetLocalEulerAngles({0, 90, 0});
            SceneObject& point = SceneObject::Create("StartPoint" + std::to_string(i));
            // The open-world points are at x = -50 with z = 0, 20 and 40, and face 180 degrees
            // where the start poses face 90. Position and heading therefore both tell which of the
            // two placed the car.
            point.GetTransform().SetPosition({-50.0f, 0, 20.0f * float(i)});
            point.GetTransform().SetEulerAngles({0, 180, 0});
            // Entry i of LevelsData, templates and startPoints belongs to the same level, so the
            // three lists must be filled together.
            levels->LevelsData.push_back({&level, &point});
            templates.push_back(&level);
            startPoints.push_back(&point);
        }

        car = &Platform::TestVehicle::Create("Car");
    }

    // The screen manager and the game manager first run in the next frame.
    void Begin() {
        // The screen manager's object is activated first, so it is already active when the game
        // manager's object comes on. Both are on before the single frame is stepped.
        ui->GetSceneObject().SetActive(true);
        game->GetSceneObject().SetActive(true);
        Frames(1);
    }
    // Begin with the ad controller booted and an interstitial and a rewarded ad loaded.
    void BeginWithAds() {
        // The ads are answered while both managers are still inactive, so the game's first frame
        // already finds them loaded.
        BootAndPreload();
        // Deliver answers an outstanding load, so a format that has none pending is skipped.
        if (network.PendingLoad(Platform::Ads::AdFormat::Interstitial))
            Deliver(Platform::Ads::AdFormat::Interstitial);
        if (network.PendingLoad(Platform::Ads::AdFormat::Rewarded))
            Deliver(Platform::Ads::AdFormat::Rewarded);
        Begin();
    }
    // Every interstitial the game asked for, shown or (when none was ready) loaded.
    int InterstitialAsks() const {
        // Both counts are needed because an ask without a ready ad shows up as a load, not as a
        // show. Loads requested while the ads were preloaded are in the sum too, so compare the
        // value before and after the step under test.
        return network.ShowRequests(Platform::Ads::AdFormat::Interstitial) +
               network.LoadRequests(Platform::Ads::AdFormat::Interstitial);
    }

    // The canvas must exist first, since each screen is parented to it. The returned handle is the
    // screen's Image, through which its scene object is reached.
    Screen MakeScreen(const std::string& name) {
        SceneObject& o = SceneObject::Create(name, canvas);
        o.SetActive(false);
        o.AddComponent<Platform::RectTransform>().Stretch();
        o.AddComponent<Platform::CanvasGroup>();
        return &o.AddComponent<Platform::Image>();
    }
    // The object is left active, so a caller that wants hidden text must switch it off or put it
    // under a hidden parent.
    Platform::Text& MakeText(const std::string& name, SceneObject* parent) {
        SceneObject& o = SceneObject::Create(name, parent);
        o.AddComponent<Platform::RectTransform>();
        return o.AddComponent<Platform::Text>();
    }

    // Reads only the screen's own flag, so an inactive parent would not change the answer. The
    // handle must not be null.
    static bool Shown(const Screen& s) { return s->GetSceneObject().ActiveSelf(); }
    // Clips are counted by the name given to AudioClip::Make, which in this scene is win, click or
    // music.
    int Plays(const std::string& clip) {
        return Platform::AudioSystem::Of(E()).Recording()->PlayCount(clip);
    }
    int Errors(std::string_view text) {
        return LogCapture().Count(Platform::LogLevel::Error, text);
    }
    // The cast is unchecked and relies on the engine's haptics object being the recording one.
    Platform::RecordingHaptics& Pulses() {
        return static_cast<Platform::RecordingHaptics&>(Platform::Haptics::Of(E()));
    }
    int Haptics(HapticKind kind) { return Pulses().Count(kind); }
    // Reads the input of the single source named Game, not the combined driver input.
    Platform::DriverInput GameInput() {
        return Platform::DriverInputProvider::Of(E()).SourceInput("Game");
    }
    Vector3 CarPosition() const { return car->GetTransform().Position(); }
    Platform::RigidBody& Body() const { return *car->Body(); }
    // Not the opposite of StartPointsHidden: with one point hidden and two shown, both functions
    // return false.
    bool StartPointsShown() const {
        for (SceneObject* p : startPoints) {
            if (!p->ActiveSelf())
                return false;
        }
        return true;
    }
    // True only when every point is off, so a test that expects all of them hidden should use this
    // and not a negated StartPointsShown.
    bool StartPointsHidden() const {
        for (SceneObject* p : startPoints) {
            if (p->ActiveSelf())
                return false;
        }
        return true;
    }

    SceneObject* canvas = nullptr;
    // These handles are filled by MakeScreen and stay valid only as long as the scene objects
    // behind them.
    Screen privacy, menu, gameplay, mission, complete, fail, rewardReceived;
    Platform::Text* missionTitle = nullptr;
    Platform::Text* counter = nullptr;
    Platform::Text* cashText = nullptr;
    Platform::Text* levelScore = nullptr;
    UIManager* ui = nullptr;
    GameManager* game = nullptr;
    Platform::AudioSource* music = nullptr;
    LevelHandler* levels = nullptr;
    // Holds the inactive level objects themselves, in level order, so a test can compare them with
    // what the level handler uses.
    std::vector<SceneObject*> templates;
    std::vector<SceneObject*> startPoints;
    Platform::TestVehicle* car = nullptr;
};

}  // namespace FlowTest
