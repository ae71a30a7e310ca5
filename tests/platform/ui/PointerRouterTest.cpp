// Pointer presses go to the ad network's overlay first, then to the UI.
#include <gtest/gtest.h>

#include "platform/ads/MobileAds.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class PointerRouterTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        UISystem::Of(E()).SetScreenSize({1920, 1080});
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& o = SceneObject::Create("Play", &canvas);
        o.AddComponent<RectTransform>().SetSizeDelta({1920, 1080});
        o.AddComponent<Image>();
        o.AddComponent<Button>().OnClick().AddListener([this] { ++clicks; });
        E().AddSystem(router);
    }
    void TearDown() override { E().RemoveSystem(router); }

    // One frame in which the left mouse button goes down and up at `pixels`.
    void Click(Vector2 pixels) {
        E().Events().Post(InputEvent::MouseMoveEvent(pixels));
        E().Events().Post(InputEvent::MouseButtonEvent(0, true));
        E().Events().Post(InputEvent::MouseButtonEvent(0, false));
        Frames(1);
    }
    void Finger(int id, TouchPhase phase, Vector2 pixels) {
        Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = pixels;
        E().Events().Post(InputEvent::TouchEvent(t));
        Frames(1);
    }

    PointerRouter router{E()};
    int clicks = 0;
};

TEST_F(PointerRouterTest, ClicksAndTapsReachTheUi) {
    Click({960, 540});
    EXPECT_EQ(clicks, 1);
    Finger(0, TouchPhase::Began, {100, 100});
    Finger(0, TouchPhase::Ended, {120, 100});
    EXPECT_EQ(clicks, 2);
    // A touch cut off by focus loss is no click.
    Finger(1, TouchPhase::Began, {100, 100});
    Finger(1, TouchPhase::Canceled, {100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRouterTest, TheConsentDialogTakesThePressesOverTheUi) {
    Ads::SimulatedAdNetwork::Options options;
    options.config.latencySeconds = 0.1;
    auto& network = Ads::SimulatedAdNetwork::Install(E(), std::move(options));
    Ads::MobileAds::RaiseAdEventsOnMainThread(true);
    Ads::ConsentInformation::Update({}, [](auto) {});
    Seconds(0.3);
    int dismissed = 0;
    Ads::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto) { ++dismissed; });
    Seconds(0.3);
    ASSERT_TRUE(network.OverlayUp());

    Click({100, 100});  // on the dimmed game, not on a choice
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(network.OverlayUp());
    // "Do not consent": right of centre, 70 % down the screen.
    Click({960 + 300, 1080 - 1080 * 0.75f});
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(network.OverlayUp());
    EXPECT_EQ(dismissed, 1);
    Click({960, 540});
    EXPECT_EQ(clicks, 1) << "the UI has the pointer back";
}

}  // namespace
