// CoinRewardAnimated: a reward shown as a pile of coin images that pop up one after another, fly
// to a target element, straighten and vanish, while the frame of a counter text pulses. It runs
// each time its object is activated. The first activation saves the coins' scene layout
// (anchored position and world rotation of each); every later one starts from that layout.
// The saved layout has room for 10 coins: a pile with more animates its first 10 and warns once.
// Relies on: pileOfCoins (its direct children are the coins), targetPos and counter, all set in
// the scene; a missing one is logged and its part of the animation skipped.
#pragma once

#include <array>

#include "platform/audio/AudioSource.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class CoinRewardAnimated : public Platform::Component {
public:
    static constexpr int kMaxCoins = 10;

    CoinRewardAnimated();

    static Platform::Ref<CoinRewardAnimated> Instance;

    // The amount the reward stands for; 500 after the first set-up when left at 0.
    int32_t coinsAmount = 0;

    // Editor-set: the pile (its direct children are the coins), the element the coins fly to,
    // and the counter text whose parent element pulses.
    const Platform::Ref<Platform::SceneObject>& PileOfCoins() const { return pileOfCoins; }
    void SetPileOfCoins(Platform::Ref<Platform::SceneObject> pile) { pileOfCoins = pile; }
    const Platform::Ref<Platform::RectTransform>& TargetPos() const { return targetPos; }
    void SetTargetPos(Platform::Ref<Platform::RectTransform> target) { targetPos = target; }
    const Platform::Ref<Platform::Text>& CounterText() const { return counter; }
    void SetCounter(Platform::Ref<Platform::Text> text) { counter = text; }
    bool IsSet() const { return isSet; }

    void Awake() override;
    void OnEnable() override;

    // Starts the animation of the whole pile once.
    void CountCoins();

private:
    void InitialSetting();
    void RestoreLayout();
    // Number of coins the saved layout covers (warns once when the pile holds more).
    int CoinCount();
    void AnimateCoin(Platform::SceneObject& coin, int index);
    void PulseCounter();

    Platform::Ref<Platform::SceneObject> pileOfCoins;
    Platform::Ref<Platform::RectTransform> targetPos;
    Platform::Ref<Platform::Text> counter;
    std::array<Platform::Vector2, kMaxCoins> initialPos{};
    std::array<Platform::Quaternion, kMaxCoins> initialRotation{};
    Platform::Ref<Platform::AudioSource> audioSource;
    bool isSet = false;
    bool scoreAd = false;
    int32_t scoreTemp = 0;
    bool warnedOverflow_ = false;
};
