/*
 * Fills the type registry with the names by which scene data refers to the interface classes. Each
 * type is registered under a string, with a list that ties field names to members and handler
 * names to methods. One entry function does the whole job, starting with the enums, going on
 * through the small records and the screen components, and ending with UIManager. The strings are
 * the contract: a C++ member can be renamed while its string stays, but a changed string no longer
 * matches scenes that use the old one. The registration has to run before a scene naming these
 * types is loaded.
 */
#include "game/ui/UiGameTypes.h"

#include "game/ui/CoinRewardAnimated.h"
#include "game/ui/DisableScreenAfterFadeOut.h"
#include "game/ui/HoldPlayerCar.h"
#include "game/ui/LevelOverScreen.h"
#include "game/ui/PanelSwitch.h"
#include "game/ui/PauseKey.h"
#include "game/ui/UIManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Game::UI {

using namespace Platform;

namespace {

// Pairs each easing name with its enumerator explicitly, so a name keeps its meaning even if the
// enumerators are reordered or renumbered. An enumerator added to Ease has no text name until it
// gets a pair here.
void RegisterEase() {
    RegisterEnum<Ease>("Ease",
                       {{"Linear", Ease::Linear},           {"InSine", Ease::InSine},
                        {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
                        {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
                        {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
                        {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
                        {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
                        {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
                        {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
                        {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
                        {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
                        {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
                        {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
                        {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
                        {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
                        {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
                        {"InOutBounce", Ease::InOutBounce}, {"Flash", Ease::Flash}});
}

}  // namespace

void RegisterUiGameTypes() {
    auto& r = TypeRegistry::Instance();
    RegisterEase();
    // Ties the transition names to Screens values. As with the easings, the text is what a scene
    // refers to, not the number behind the enumerator.
    RegisterEnum<Screens>("Screens", {{"Simple", Screens::Simple},
                                      {"SwoopMove", Screens::SwoopMove},
                                      {"SwoopScale", Screens::SwoopScale}});
    r.Register<SwoopScreen>("SwoopScreen", [](TypeBuilder<SwoopScreen>& t) {
        // These are bound by member pointer, so a value goes straight into the field with no
        // setter in between. A rule such as a lower limit on fadeTime would have to be kept by the
        // code that uses the field, or by changing the binding to a Property.
        t.Field("animationType", &SwoopScreen::animationType)
            .Field("fadeTime", &SwoopScreen::fadeTime)
            .Field("easeIn", &SwoopScreen::easeIn)
            .Field("easeOut", &SwoopScreen::easeOut);
    });
    using Message = UIManager::FloatingMessage;
    // The record is nested inside UIManager in C++, but its registered name is the plain
    // FloatingMessage, without the outer class.
    r.Register<Message>("FloatingMessage", [](TypeBuilder<Message>& t) {
        t.Field("floatingImage", &Message::floatingImage)
            .Field("floatingText", &Message::floatingText);
    });
    r.Register<ButtonIcon>("ButtonIcon", [](TypeBuilder<ButtonIcon>& t) {
        // Button is bound directly, while the two sprites go through small converters, because the
        // registry sees them as path strings and the record holds SpriteHandle values. Setting
        // OnButtonIcon to "ui/on" stores SpriteHandle{"ui/on"}, and reading it gives "ui/on" back.
        // Only the path makes the trip: the setter replaces the whole handle, so anything else
        // held in the old one is lost.
        t.Field("Button", &ButtonIcon::Button)
            .Property(
                "OnButtonIcon", [](const ButtonIcon& b) { return b.OnButtonIcon.path; },
                [](ButtonIcon& b, const std::string& p) { b.OnButtonIcon = SpriteHandle{p}; })
            .Property(
                "OffButtonIcon", [](const ButtonIcon& b) { return b.OffButtonIcon.path; },
                [](ButtonIcon& b, const std::string& p) { b.OffButtonIcon = SpriteHandle{p}; });
    });
    // This type and the next three are registered by name alone, so their fields and methods are
    // not spelled out in this function.
    RegisterType<PanelSwitch>("PanelSwitch");
    RegisterType<LevelOverScreen>("LevelOverScreen");
    RegisterType<HoldPlayerCar>("HoldPlayerCar");
    RegisterType<PauseKey>("PauseKey");
    using Fade = DisableScreenAfterFadeOut;
    r.Register<Fade>("DisableScreenAfterFadeOut", [](TypeBuilder<Fade>& t) {
        // fadeTime is a Property, unlike the field of the same name on SwoopScreen: its value
        // passes through SetFadeTime, so whatever that setter does also happens when a scene
        // supplies the value.
        t.Field("fadeImage", &Fade::fadeImage)
            .Field("canvasGroup", &Fade::canvasGroup)
            .Property("fadeTime", &Fade::FadeTime, &Fade::SetFadeTime);
    });
    using Coins = CoinRewardAnimated;
    r.Register<Coins>("CoinRewardAnimated", [](TypeBuilder<Coins>& t) {
        // The first three names go through accessor pairs, and coinsAmount is written directly.
        // The accessor names need not match the string: "counter" is read by CounterText and
        // written by SetCounter. CountCoins is listed as a method so that it can be called by
        // name.
        t.Property("pileOfCoins", &Coins::PileOfCoins, &Coins::SetPileOfCoins)
            .Property("targetPos", &Coins::TargetPos, &Coins::SetTargetPos)
            .Property("counter", &Coins::CounterText, &Coins::SetCounter)
            .Field("coinsAmount", &Coins::coinsAmount)
            .Method("CountCoins", &Coins::CountCoins);
    });
    r.Register<UIManager>("UIManager", [](TypeBuilder<UIManager>& t) {
        // Only privacyScreen goes through accessors; the other entries up to the methods are plain
        // members. The spelling "gameplayeScoreText" is part of the scene contract and has to stay
        // as it is. UIManager has two ButtonSound overloads, so the cast is needed to pick the one
        // taking a clip. Methods left out of the list, such as RewardReceived, get no callable
        // name from this registration.
        t.Field("SceneName", &UIManager::SceneName)
            .Field("swoopScreen", &UIManager::swoopScreen)
            .Property("privacyScreen", &UIManager::PrivacyScreen, &UIManager::SetPrivacyScreen)
            .Field("menuScreen", &UIManager::menuScreen)
            .Field("modeScreen", &UIManager::modeScreen)
            .Field("levelScreen", &UIManager::levelScreen)
            .Field("loadingScreen", &UIManager::loadingScreen)
            .Field("gameplayScreen", &UIManager::gameplayScreen)
            .Field("missionScreen", &UIManager::missionScreen)
            .Field("settingScreen", &UIManager::settingScreen)
            .Field("completeScreen", &UIManager::completeScreen)
            .Field("failScreen", &UIManager::failScreen)
            .Field("floatingSpeedMessage", &UIManager::floatingSpeedMessage)
            .Field("floatingJumpMessage", &UIManager::floatingJumpMessage)
            .Field("floatingDriftMessage", &UIManager::floatingDriftMessage)
            .Field("rewardedScreen", &UIManager::rewardedScreen)
            .Field("rewardedReceivedScreen", &UIManager::rewardedReceivedScreen)
            .Field("progressFillBar", &UIManager::progressFillBar)
            .Field("progressFillText", &UIManager::progressFillText)
            .Field("disableScreen", &UIManager::disableScreen)
            .Field("rewardAnimated", &UIManager::rewardAnimated)
            .Field("disableObjects", &UIManager::disableObjects)
            .Field("counterText", &UIManager::counterText)
            .Field("gameplayeScoreText", &UIManager::gameplayeScoreText)
            .Field("levelScoreText", &UIManager::levelScoreText)
            .Field("buttonSound", &UIManager::buttonSound)
            .Field("screenSound", &UIManager::screenSound)
            .Field("winSound", &UIManager::winSound)
            .Field("failSound", &UIManager::failSound)
            .Field("vibrateButtonIcon", &UIManager::vibrateButtonIcon)
            .Field("soundButtonIcon", &UIManager::soundButtonIcon)
            .Method("ActivateScreen", &UIManager::ActivateScreen)
            .Method("ScoreUpdate", &UIManager::ScoreUpdate)
            .Method("PrivacyAccept", &UIManager::PrivacyAccept)
            .Method("PrivacyRead", &UIManager::PrivacyRead)
            .Method("PrivacyChoices", &UIManager::PrivacyChoices)
            // A control may name its own clip; one bound without a clip plays buttonSound.
            .Method("ButtonSound", static_cast<void (UIManager::*)(const Platform::AudioClipRef&)>(
                                       &UIManager::ButtonSound))
            .Method("ModeButton", &UIManager::ModeButton)
            .Method("Reset", &UIManager::Reset)
            .Method("ShowInterstitial", &UIManager::ShowInterstitial)
            .Method("ShowInterstitialMenu", &UIManager::ShowInterstitialMenu)
            .Method("ShowRewardedAd", &UIManager::ShowRewardedAd)
            .Method("Quit", &UIManager::Quit)
            .Method("Vibration", &UIManager::Vibration)
            .Method("MusicButton", &UIManager::MusicButton)
            .Method("OpenLink", &UIManager::OpenLink)
            .Method("OffUI", &UIManager::OffUI)
            .Method("CutsceneEndCall", &UIManager::CutsceneEndCall);
    });
}

}  // namespace Game::UI
