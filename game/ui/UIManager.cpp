#include "game/ui/UIManager.h"

#include "game/driving/StuntMessageTimer.h"
#include "game/state/GlobalManager.h"
#include "game/ui/DisableScreenAfterFadeOut.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using namespace Platform;

namespace Game::UI {

namespace {

constexpr float kSwoopDistance = 1500.0f;
constexpr float kSwoopScale = 10.0f;

void Fault(const std::string& what) {
    Log::Error("[UIManager] " + what);
}

}  // namespace

Ref<UIManager> UIManager::Instance;

UIManager::UIManager() {
    if (!Instance)
        Instance = this;
}

void UIManager::Awake() {
    // Before any other component's Start can switch screens.
    previousScreen = privacyScreen;
    // The start-up routine takes the source on this object too; taking it now lets a screen
    // switch that comes first (the game manager's, when the scene has loaded) play its sound.
    if (!audioSource)
        audioSource = GetComponent<Platform::AudioSource>();
    // The stunt messages' hide timers and text room are made with the interface, not in the
    // drive that first shows them.
    for (const FloatingMessage* m :
         {&floatingSpeedMessage, &floatingJumpMessage, &floatingDriftMessage}) {
        if (Platform::Image* panel = m->floatingImage.Get())
            Game::Driving::StuntMessageTimer::Prepare(*panel);
        if (Platform::Text* label = m->floatingText.Get())
            label->ReserveText(kFloatingTextRoom);
    }
}

bool UIManager::SoundEffectsOn() {
    return Prefs::GetString("SFX", "True") == "True";
}

void UIManager::PlayScreenSound() {
    if (!SoundEffectsOn())
        return;
    if (!audioSource) {
        Fault("no audioSource to play the screen sound");
        return;
    }
    audioSource->PlayOneShot(screenSound);
}

void UIManager::ActivateScreen(Screen screen) {
    if (!screen) {
        Fault("ActivateScreen was given no screen");
        return;
    }
    PlayScreenSound();
    // The mission offer is a panel over the drive, not a screen: a switch to another screen
    // takes it away, so its START cannot lay a level behind the screen that came up.
    if (screen != currentScreen && missionScreen && missionScreen != screen)
        missionScreen->GetSceneObject().SetActive(false);
    screen->GetSceneObject().SetAsLastSibling();
    // Set first: nothing in the switch reads it, except the fallback that hides the previous
    // screen at once, which must already know the new one.
    currentScreen = screen;
    switch (swoopScreen.animationType) {
        case Screens::Simple:
            SimpleScreen(screen);
            break;
        case Screens::SwoopMove:
        case Screens::SwoopScale:
            TweenIn(screen, swoopScreen.fadeTime);
            break;
    }
}

void UIManager::SimpleScreen(const Screen& screen) {
    if (disableScreen) {
        disableScreen->GetSceneObject().SetActive(true);
    } else {
        Fault("no disableScreen overlay to fade over the switch");
    }
    screen->GetSceneObject().SetActive(true);
    // Switching to the screen already shown keeps it shown.
    if (previousScreen && previousScreen != screen)
        previousScreen->GetSceneObject().SetActive(false);
    previousScreen = screen;
}

void UIManager::TweenIn(const Screen& screen, float fadeTime) {
    if (tweenInScreen) {
        bool started = tweenInScreen.IsPlaying();
        tweenInScreen.Complete();
        // An arrival cut short before it started playing was never seen and took nothing out;
        // left on, it would linger behind every later screen.
        if (!started && arrivingScreen_ && arrivingScreen_ != screen &&
            arrivingScreen_ != previousScreen)
            arrivingScreen_->GetSceneObject().SetActive(false);
    }
    SceneObject& object = screen->GetSceneObject();
    object.SetActive(true);
    auto* group = object.GetComponent<CanvasGroup>();
    if (group)
        group->SetAlpha(0);
    arrivingScreen_ = screen;
    Ref<UIManager> self(this);
    Transform& transform = object.GetTransform();
    if (swoopScreen.animationType == Screens::SwoopMove) {
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect) {
            Fault(object.Path() + " has no RectTransform to slide; shown at once");
            if (group)
                group->SetAlpha(1);
            InTransitionStarted(screen, fadeTime);
            return;
        }
        transform.SetLocalPosition({0, -kSwoopDistance, 0});
        tweenInScreen = Tweens::AnchorPos(*rect, {0, 0}, fadeTime)
                            .SetEase(swoopScreen.easeOut)
                            .OnStart([self, screen, fadeTime] {
                                if (self)
                                    self->InTransitionStarted(screen, fadeTime);
                            });
    } else {
        transform.SetLocalScale({kSwoopScale, kSwoopScale, 1});
        // The leaving screen shrinks away in half the time.
        tweenInScreen = Tweens::Scale(transform, 1, fadeTime)
                            .SetEase(swoopScreen.easeOut)
                            .OnStart([self, screen, fadeTime] {
                                if (self)
                                    self->InTransitionStarted(screen, fadeTime * 0.5f);
                            });
    }
    if (group)
        Tweens::Fade(*group, 1, fadeTime);
}

void UIManager::InTransitionStarted(const Screen& arriving, float fadeTime) {
    // A running out-transition ends now: its screen goes and previousScreen moves on to the
    // screen that arrived before this one, which is the one to take out next.
    tweenOutScreen.Complete();
    Screen leaving = previousScreen;
    if (!leaving || leaving == arriving) {
        previousScreen = arriving;  // nothing (alive) to take out
        return;
    }
    TweenOut(leaving, fadeTime, arriving);
}

void UIManager::TweenOut(Screen screen, float fadeTime, const Screen& arriving) {
    tweenOutScreen.Complete();
    if (!screen)
        return;
    SceneObject& object = screen->GetSceneObject();
    auto* group = object.GetComponent<CanvasGroup>();
    if (group)
        group->SetAlpha(1);
    Ref<UIManager> self(this);
    auto done = [self, screen, arriving] {
        if (self)
            self->DisablePrevScreen(screen, arriving);
    };
    Transform& transform = object.GetTransform();
    if (swoopScreen.animationType == Screens::SwoopMove) {
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect) {
            Fault(object.Path() + " has no RectTransform to slide; hidden at once");
            DisablePrevScreen(screen, arriving);
            return;
        }
        transform.SetLocalPosition({0, 0, 0});
        tweenOutScreen = Tweens::AnchorPos(*rect, {0, -kSwoopDistance}, fadeTime)
                             .SetEase(swoopScreen.easeIn)
                             .OnComplete(done);
    } else {
        tweenOutScreen =
            Tweens::Scale(transform, 0, fadeTime).SetEase(swoopScreen.easeIn).OnComplete(done);
    }
    if (group)
        Tweens::Fade(*group, 0, fadeTime);
}

void UIManager::DisablePrevScreen(const Screen& leaving, const Screen& arriving) {
    // A screen brought back in while it was leaving stays.
    if (leaving && leaving != currentScreen)
        leaving->GetSceneObject().SetActive(false);
    previousScreen = arriving;
}

void UIManager::ScoreUpdate(float score) {
    if (!gameplayeScoreText) {
        Fault("no gameplayeScoreText to show the cash");
        return;
    }
    gameplayeScoreText->SetText(Global::GlobalManager::CashText(score));
}

}  // namespace Game::UI
