/*
 * Checks the component that asks the ads controller for banners and interstitials as its screen
 * object is switched on and off. A test builds an inactive screen, sets the flags, then toggles
 * the object and lets time pass, reading the outcome from the network's call list, the slots or
 * the log. The controller's own rules still apply to each request, so a scheduled call may end as
 * a show, a load or nothing. Without a controller, the requests are dropped.
 */
#include "game/ads/ShowAds.h"
#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;
using Velkar::Ads::ShowAds;

namespace {

class ShowAdsTest : public AdsFixture {
protected:
    ShowAdsTest() {
        // Start-up and preloading over; the preloaded main banner has loaded, so show requests
        // make it visible. The preloaded interstitial and rewarded ad are still loading.
        BootAndPreload();
        Deliver(AdFormat::Banner);
        // Removes the calls made by start-up and preloading, so that counts begin with the test's
        // own actions.
        network.ClearCalls();
    }
    // A screen object (inactive) with a ShowAds configured by `setup`.
    template <class F>
    ShowAds& Screen(F setup) {
        // The object is made inactive before the component is added, so enabling does not run
        // until the flags are set and the test activates it. The scene object owns the component,
        // and the returned reference must not be used once that object is destroyed.
        auto& object = Platform::SceneObject::Create("Screen");
        object.SetActive(false);
        auto& ads = object.AddComponent<ShowAds>();
        setup(ads);
        return ads;
    }
    // Compares whole strings, so a longer call text that merely contains the wanted one is not
    // counted.
    int Count(const std::string& call) {
        int n = 0;
        for (const auto& c : network.Calls())
            n += c == call;
        return n;
    }
};

TEST_F(ShowAdsTest, FreshComponentHasEverythingOff) {
    // Built directly and not through a scene object, so the values are those of construction
    // alone.
    ShowAds ads;
    EXPECT_FALSE(ads.banner.showBannerOnEnable || ads.banner.showBannerOnStart ||
                 ads.banner.hideBannerOnClose || ads.reactBanner.showReactBanner ||
                 ads.interstitial.showInterstitial || ads.interstitialMagic.showInterstitialMagic);
    EXPECT_EQ(ads.banner.bannerAdPosition, BannerPosition::TopRight);
    EXPECT_EQ(ads.reactBanner.reactAdPosition, BannerPosition::BottomLeft);
    EXPECT_EQ(ads.interstitial.interstitialWait, 0.0f);
    EXPECT_EQ(ads.interstitialMagic.interstitialWait, 60.0f);
}

struct BannerFlags {
    bool onStart, onEnable;
    int firstActivation, laterActivation;  // "show banner" calls
};

TEST_F(ShowAdsTest, MainBannerRequestsFollowTheTwoFlags) {
    // The first activation asks for the banner once in each row, even with both flags off. Only
    // the row with onEnable set and onStart clear asks again on a later activation.
    const BannerFlags cases[] = {
        {false, false, 1, 0},
        {false, true, 1, 1},
        {true, false, 1, 0},
        {true, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "onStart " << c.onStart << " onEnable " << c.onEnable);
        ShowAds& ads = Screen([&](ShowAds& a) {
            a.banner.showBannerOnStart = c.onStart;
            a.banner.showBannerOnEnable = c.onEnable;
        });
        network.ClearCalls();
        ads.GetSceneObject().SetActive(true);
        // One frame lets start-up work deferred past the activation run before the calls are
        // counted.
        Frames(1);
        EXPECT_EQ(Count("show banner"), c.firstActivation);
        network.ClearCalls();
        ads.GetSceneObject().SetActive(false);
        ads.GetSceneObject().SetActive(true);
        Frames(1);
        EXPECT_EQ(Count("show banner"), c.laterActivation);
        if (c.onStart) {
            // Explains the zero in the last row: when the start flag is set, the component
            // switches its own enable flag off, so later activations no longer ask.
            EXPECT_FALSE(ads.banner.showBannerOnEnable);
        }
        // Removes the screen so that it cannot add calls to the next row's count.
        Platform::DestroyImmediate(ads.GetSceneObject());
    }
}

TEST_F(ShowAdsTest, HideOnCloseAndTheSecondBanner) {
    ShowAds& keeps = Screen([](ShowAds&) {});
    keeps.GetSceneObject().SetActive(true);
    Frames(1);
    keeps.GetSceneObject().SetActive(false);
    EXPECT_TRUE(network.Info(*controller->bannerView->Slot()).visible)
        << "without hideBannerOnClose the banner stays";

    ShowAds& ads = Screen([](ShowAds& a) {
        a.banner.hideBannerOnClose = true;
        a.reactBanner.showReactBanner = true;
        a.reactBanner.reactAdPosition = BannerPosition::Center;
    });
    ads.GetSceneObject().SetActive(true);
    ASSERT_TRUE(controller->reactBannerView);  // the first activation requests it
    ads.GetSceneObject().SetActive(false);
    EXPECT_FALSE(network.Info(*controller->bannerView->Slot()).visible);
    // The second activation finds the view created by the first one, so now the banner is made
    // visible and moved to its position.
    ads.GetSceneObject().SetActive(true);
    auto react = network.Info(*controller->reactBannerView->Slot());
    EXPECT_TRUE(react.visible);
    EXPECT_EQ(react.position, Platform::Ads::AdPosition::Center);
    ads.GetSceneObject().SetActive(false);
    EXPECT_FALSE(network.Info(*controller->reactBannerView->Slot()).visible);
}

TEST_F(ShowAdsTest, EachActivationSchedulesOneInterstitialAfterItsWait) {
    // Completes the preloaded interstitial, so that the first scheduled call has an ad to show.
    Deliver(AdFormat::Interstitial);
    network.ClearCalls();
    ShowAds& ads = Screen([](ShowAds& a) {
        a.interstitial.showInterstitial = true;
        a.interstitial.interstitialWait = 2;
    });
    ads.GetSceneObject().SetActive(true);
    Seconds(1);
    ads.GetSceneObject().SetActive(false);
    ads.GetSceneObject().SetActive(true);
    // With a wait of 2, the activations at 0 and 1 second are due at 2 and 3 seconds. It is now
    // 1.9, so neither has run. At 2.1 the first has, although the screen was closed in between:
    // closing does not cancel it. At 3.1 the second has run too.
    Seconds(0.9);
    EXPECT_EQ(Count("load interstitial") + network.ShowRequests(AdFormat::Interstitial), 0);
    Seconds(0.2);
    EXPECT_EQ(network.ShowRequests(AdFormat::Interstitial), 1);
    Seconds(1);
    // The second call finds the ad already on screen: not ready, so it loads another.
    EXPECT_EQ(Count("load interstitial"), 1);

    ShowAds& off = Screen([](ShowAds& a) { a.interstitial.interstitialWait = 0.5f; });
    off.GetSceneObject().SetActive(true);
    EXPECT_TRUE(off.IsInvoking()) << "scheduled whatever showInterstitial says";
}

TEST_F(ShowAdsTest, RepeatingInterstitialComesAfterThirtySecondsThenEveryInterval) {
    ShowAds& ads = Screen([](ShowAds& a) {
        a.interstitialMagic.showInterstitialMagic = true;
        a.interstitialMagic.interstitialWait = 10;
    });
    ads.GetSceneObject().SetActive(true);
    Frames(1);  // first run
    // The preloaded interstitial is not delivered in this test, so each request that gets through
    // writes one not-ready line, and counting those lines counts the requests.
    auto requests = [&] { return Lines("Interstitial ad is not ready yet."); };
    Seconds(29.9);
    EXPECT_EQ(requests(), 0);
    Seconds(0.2);
    // The first request falls due at 30 seconds, between the checks at 29.9 and 30.1. The wait of
    // 10 applies from then on, which puts the second at 40.
    EXPECT_EQ(requests(), 1);
    Seconds(10);
    EXPECT_EQ(requests(), 2);
    SetAdsRemoved(true);  // the controller's own tests still apply
    Seconds(10);
    // The repeat at 50 seconds still falls due, but the controller turns it away before it writes
    // a line.
    EXPECT_EQ(requests(), 2);
}

TEST_F(ShowAdsTest, WithoutAControllerEveryRequestIsSkipped) {
    Platform::DestroyImmediate(controller->GetSceneObject());
    ShowAds& ads = Screen([](ShowAds& a) {
        a.banner.showBannerOnEnable = true;
        a.banner.hideBannerOnClose = true;
        a.reactBanner.showReactBanner = true;
        a.interstitial.showInterstitial = true;
        a.interstitialMagic.showInterstitialMagic = true;
    });
    network.ClearCalls();
    ads.GetSceneObject().SetActive(true);
    // Long enough to pass the repeating interstitial's first turn at 30 seconds, so that scheduled
    // calls, and not just those made on activation, meet the missing controller.
    Seconds(31);
    ads.GetSceneObject().SetActive(false);
    EXPECT_TRUE(network.Calls().empty());
}

}  // namespace
