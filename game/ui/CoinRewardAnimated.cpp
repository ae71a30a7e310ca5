/*
 * Plays a staggered tween sequence over the children of a pile. OnEnable records their layout the
 * first time and restores it later, in both cases before CountCoins queues new tweens, because
 * those tweens move and turn the coins. All timing lies in tween delays, so nothing here runs per
 * frame. The saved arrays are indexed by child position, so the pile's children must keep their
 * order between activations.
 */
#include "game/ui/CoinRewardAnimated.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

using namespace Platform;

namespace {

void Fault(const std::string& what) {
    Log::Error("[CoinRewardAnimated] " + what);
}

// A coin's anchored position: its RectTransform's, or its local position without one.
Vector2 AnchoredOf(SceneObject& coin) {
    if (auto* rect = coin.GetComponent<RectTransform>())
        return rect->AnchoredPosition();
    const Vector3& p = coin.GetTransform().LocalPosition();
    return {p.x, p.y};
}

void SetAnchored(SceneObject& coin, const Vector2& p) {
    if (auto* rect = coin.GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition(p);
    } else {
        Transform& t = coin.GetTransform();
        // The z is carried over, since an anchored position has only x and y.
        t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
    }
}

}  // namespace

Ref<CoinRewardAnimated> CoinRewardAnimated::Instance;

CoinRewardAnimated::CoinRewardAnimated() {
    initialRotation.fill(Quaternion(1, 0, 0, 0));
    if (!Instance)
        Instance = this;
}

void CoinRewardAnimated::Awake() {
    audioSource = GetComponent<AudioSource>();
}

void CoinRewardAnimated::OnEnable() {
    scoreAd = false;
    if (isSet) {
        RestoreLayout();
    } else {
        InitialSetting();
        isSet = true;
    }
    CountCoins();
}

int CoinRewardAnimated::CoinCount() {
    int children = int(pileOfCoins->ChildCount());
    // CoinCount runs twice per activation, for the layout and for the animation, so the flag keeps
    // the warning from repeating. The clamp below keeps every index inside the saved arrays.
    if (children > kMaxCoins && !warnedOverflow_) {
        warnedOverflow_ = true;
        Log::Warning("[CoinRewardAnimated] " + pileOfCoins->Path() + " holds " +
                     std::to_string(children) + " coins; only the first " +
                     std::to_string(kMaxCoins) + " are animated");
    }
    return std::min(children, kMaxCoins);
}

void CoinRewardAnimated::InitialSetting() {
    if (coinsAmount == 0)
        coinsAmount = 500;
    if (!pileOfCoins) {
        Fault("no pileOfCoins to save the layout of");
        return;
    }
    int n = CoinCount();
    for (int i = 0; i < n; ++i) {
        SceneObject& coin = pileOfCoins->Child(size_t(i));
        initialPos[size_t(i)] = AnchoredOf(coin);
        initialRotation[size_t(i)] = coin.GetTransform().Rotation();
    }
}

// Scale is not restored: the closing tween of AnimateCoin leaves a coin at 0, from which the next
// pop-up grows.
void CoinRewardAnimated::RestoreLayout() {
    if (!pileOfCoins)
        return;
    int n = CoinCount();
    for (int i = 0; i < n; ++i) {
        SceneObject& coin = pileOfCoins->Child(size_t(i));
        SetAnchored(coin, initialPos[size_t(i)]);
        coin.GetTransform().SetRotation(initialRotation[size_t(i)]);
    }
}

void CoinRewardAnimated::CountCoins() {
    if (!pileOfCoins) {
        Fault("no pileOfCoins to animate");
        return;
    }
    pileOfCoins->SetActive(true);
    int n = CoinCount();
    for (int i = 0; i < n; ++i)
        AnimateCoin(pileOfCoins->Child(size_t(i)), i);
    PulseCounter();
}

void CoinRewardAnimated::AnimateCoin(SceneObject& coin, int index) {
    // Each coin trails the one before by 0.06 s: index 9 pops up at 0.54 s, flies from 1.04 to
    // 1.84 s and shrinks from 2.04 to 2.34 s.
    float delay = 0.06f * float(index);
    Transform& t = coin.GetTransform();
    Tweens::Scale(t, 1, 0.3f).SetDelay(delay).SetEase(Ease::OutBack);
    if (targetPos) {
        Tweens::Move(t, targetPos->GetTransform().Position(), 0.8f)
            .SetDelay(delay + 0.5f)
            .SetEase(Ease::InBack);
    } else if (index == 0) {
        // Only the first coin reports it, giving one log line per run.
        Fault("no targetPos for the coins to fly to");
    }
    Tweens::Rotate(t, {0, 0, 0}, 0.5f).SetDelay(delay + 0.5f).SetEase(Ease::Flash);
    Tweens::Scale(t, 0, 0.3f).SetDelay(delay + 1.5f).SetEase(Ease::OutBack);
}

void CoinRewardAnimated::PulseCounter() {
    SceneObject* frame = counter ? counter->GetSceneObject().Parent() : nullptr;
    if (!frame) {
        Fault("no counter frame to pulse");
        return;
    }
    // Ten passes of 0.1 s run from 1.2 to 2.2 s, while the first coin lands at 1.3 s. The even
    // count brings the frame back to its starting scale.
    Tweens::Scale(frame->GetTransform(), 1.1f, 0.1f)
        .SetDelay(1.2f)
        .SetLoops(10, LoopType::Yoyo)
        .SetEase(Ease::InOutSine);
}
