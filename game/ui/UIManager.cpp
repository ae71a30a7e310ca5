#include "game/ui/UIManager.h"

#include "game/ui/DisableScreenAfterFadeOut.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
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

void UIManager::Start() {
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
    previousScreen = privacyScreen;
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
    screen->GetSceneObject().SetAsLastSibling();
    switch (swoopScreen.animationType) {
        case Screens::Simple:
            SimpleScreen(screen);
            break;
        case Screens::SwoopMove:
        case Screens::SwoopScale:
            TweenIn(screen, swoopScreen.fadeTime);
            break;
    }
    currentScreen = screen;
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
    tweenInScreen.Complete();
    SceneObject& object = screen->GetSceneObject();
    object.SetActive(true);
    auto* group = object.GetComponent<CanvasGroup>();
    if (group)
        group->SetAlpha(0);
    Ref<UIManager> self(this);
    Transform& transform = object.GetTransform();
    if (swoopScreen.animationType == Screens::SwoopMove) {
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect) {
            Fault(object.Path() + " has no RectTransform to slide");
            return;
        }
        transform.SetLocalPosition({0, -kSwoopDistance, 0});
        tweenInScreen = Tweens::AnchorPos(*rect, {0, 0}, fadeTime)
                            .SetEase(swoopScreen.easeOut)
                            .OnStart([self, fadeTime] {
                                if (self)
                                    self->SwoopMoveStarted(fadeTime);
                            });
    } else {
        transform.SetLocalScale({kSwoopScale, kSwoopScale, 1});
        tweenInScreen = Tweens::Scale(transform, 1, fadeTime)
                            .SetEase(swoopScreen.easeOut)
                            .OnStart([self, fadeTime] {
                                if (self)
                                    self->SwoopScaleStarted(fadeTime);
                            });
    }
    if (group)
        Tweens::Fade(*group, 1, fadeTime);
}

void UIManager::SwoopMoveStarted(float fadeTime) {
    if (previousScreen != currentScreen)
        TweenOut(previousScreen, fadeTime);
}

void UIManager::SwoopScaleStarted(float fadeTime) {
    if (previousScreen != currentScreen)
        TweenOut(previousScreen, fadeTime * 0.5f);
}

void UIManager::TweenOut(const Screen& screen, float fadeTime) {
    if (!screen)
        return;  // nothing to take out; previousScreen stays
    // Completing the last out-transition deactivates its screen and advances previousScreen.
    tweenOutScreen.Complete();
    if (!screen)
        return;
    SceneObject& object = screen->GetSceneObject();
    auto* group = object.GetComponent<CanvasGroup>();
    if (group)
        group->SetAlpha(1);
    Ref<UIManager> self(this);
    auto done = [self] {
        if (self)
            self->DisablePrevScreen();
    };
    Transform& transform = object.GetTransform();
    if (swoopScreen.animationType == Screens::SwoopMove) {
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect) {
            Fault(object.Path() + " has no RectTransform to slide");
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

void UIManager::DisablePrevScreen() {
    if (previousScreen)
        previousScreen->GetSceneObject().SetActive(false);
    previousScreen = currentScreen;
}

void UIManager::ScoreUpdate(float score) {
    if (!gameplayeScoreText) {
        Fault("no gameplayeScoreText to show the cash");
        return;
    }
    gameplayeScoreText->SetText(NumberFormat::General(double(score)));
}

}  // namespace Game::UI
