#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/CoinRewardAnimated.h"
#include "platform/core/MathUtil.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// A reward panel: a pile of coins laid out in a fan, a target at the top right and a counter
// text inside a frame. The component's object is built inactive and activated by each run.
class CoinRewardAnimatedTest : public TestSupport::EngineFixture {
protected:
    void Build(int coinCount) {
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        pile = &SceneObject::Create("Pile", &canvas);
        pile->AddComponent<RectTransform>();
        for (int i = 0; i < coinCount; ++i) {
            SceneObject& coin = SceneObject::Create("Coin" + std::to_string(i), pile);
            // Away from the origin, the first coin too: a layout left unsaved shows.
            coin.AddComponent<RectTransform>().SetAnchoredPosition(
                {10.0f * i + 30, -5.0f * i - 20});
            coin.AddComponent<Image>();
            coin.GetTransform().SetLocalEulerAngles({0, 0, 15.0f * i + 10});
            coin.GetTransform().SetLocalScale(Vector3(0));  // hidden until it pops up
            coins.push_back(&coin);
        }
        SceneObject& target = SceneObject::Create("Target", &canvas);
        targetRect = &target.AddComponent<RectTransform>();
        targetRect->SetAnchoredPosition({800, 450});
        frame = &SceneObject::Create("Frame", &canvas);
        frame->AddComponent<RectTransform>();
        SceneObject& counterObject = SceneObject::Create("Counter", frame);
        counterObject.AddComponent<RectTransform>();
        auto& counter = counterObject.AddComponent<Text>();

        host = &SceneObject::Create("Reward", &canvas);
        host->SetActive(false);
        reward = &host->AddComponent<CoinRewardAnimated>();
        reward->SetPileOfCoins(pile);
        reward->SetTargetPos(targetRect);
        reward->SetCounter(&counter);
    }
    // One run: activate, play it out, deactivate.
    void Run(double seconds = 2.5) {
        host->SetActive(true);
        Seconds(seconds);
        host->SetActive(false);
    }
    Vector2 Anchored(int i) const {
        return coins[size_t(i)]->GetComponent<RectTransform>()->AnchoredPosition();
    }
    float Scale(int i) const { return coins[size_t(i)]->GetTransform().LocalScale().x; }

    SceneObject* pile = nullptr;
    std::vector<SceneObject*> coins;
    RectTransform* targetRect = nullptr;
    SceneObject* frame = nullptr;
    SceneObject* host = nullptr;
    CoinRewardAnimated* reward = nullptr;
};

}  // namespace

TEST_F(CoinRewardAnimatedTest, SecondActivationStartsFromTheSavedLayout) {
    Build(10);
    std::vector<Vector2> layout;
    std::vector<Quaternion> turns;
    for (int i = 0; i < 10; ++i) {
        layout.push_back(Anchored(i));
        turns.push_back(coins[size_t(i)]->GetTransform().Rotation());
    }

    Run();
    EXPECT_TRUE(reward->IsSet());
    EXPECT_EQ(reward->coinsAmount, 500);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Scale(i), 0.0f, 1e-4f);  // every coin vanished at the target
        EXPECT_LT(glm::distance(coins[size_t(i)]->GetTransform().Position(),
                                targetRect->GetTransform().Position()),
                  0.01f);
        EXPECT_LT(Math::Angle(coins[size_t(i)]->GetTransform().Rotation(), Quaternion(1, 0, 0, 0)),
                  0.05f);
    }

    // Back to the scene layout before anything moves again, then growing from nothing.
    host->SetActive(true);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Anchored(i), layout[size_t(i)]);
        EXPECT_LT(Math::Angle(coins[size_t(i)]->GetTransform().Rotation(), turns[size_t(i)]),
                  0.01f);
        EXPECT_FLOAT_EQ(Scale(i), 0.0f);
    }
    Seconds(0.3);
    EXPECT_GT(Scale(0), 0.9f);
}

TEST_F(CoinRewardAnimatedTest, CoinsFollowEachOtherAndTheCounterFramePulses) {
    Build(10);
    reward->coinsAmount = 250;
    pile->SetActive(false);  // hidden in the scene until a reward shows it
    host->SetActive(true);
    EXPECT_TRUE(pile->ActiveSelf());
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "only the first 10"), 0)
        << "ten coins are all animated";
    Seconds(0.05);
    EXPECT_GT(Scale(0), 0.0f);
    EXPECT_FLOAT_EQ(Scale(9), 0.0f);  // the last coin starts 0.54 s later
    Seconds(1.2);                     // 1.25 s: the frame swells
    EXPECT_GT(frame->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.85);  // 2.1 s: the last coin is shrinking away
    EXPECT_GT(frame->GetTransform().LocalScale().x, 1.05f) << "the fifth swell is at its top";
    EXPECT_GT(Scale(9), 0.0f);
    EXPECT_LT(Scale(9), 1.0f);
    Seconds(0.15);  // 2.25 s: five swells over, the frame back at its size
    EXPECT_FLOAT_EQ(frame->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.1);  // 2.35 s: the last coin is gone
    EXPECT_NEAR(Scale(9), 0.0f, 1e-4f);
    EXPECT_EQ(reward->coinsAmount, 250);
}

TEST_F(CoinRewardAnimatedTest, PileOfMoreThanTenAnimatesTheFirstTenAndWarnsOnce) {
    Build(12);
    Vector2 eleventh = Anchored(10);
    Run();
    Run();
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "only the first 10"), 1);
    EXPECT_NEAR(Scale(9), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Scale(10), 0.0f);  // never popped up
    EXPECT_EQ(Anchored(10), eleventh);
}

TEST_F(CoinRewardAnimatedTest, MissingReferencesAreLoggedNotFollowed) {
    Build(3);
    reward->SetTargetPos({});
    reward->SetCounter({});
    Run();
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "no targetPos"), 1) << "once a run, not a coin";
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no counter frame"));
    EXPECT_NEAR(Scale(0), 0.0f, 1e-4f);  // the coins still pop and vanish
}
