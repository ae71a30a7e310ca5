/*
 * Drives the controller's two banners against a hand-operated ad network and checks the slot
 * behind each one: its position, its visibility, whether it was destroyed and how many loads were
 * requested. A test boots the controller, makes banner calls on it, then plays the network's part
 * by delivering or failing the pending load. Showing the backdrop canvas takes effect at once,
 * while hiding it and writing status lines wait for a frame, so tests advance frames before
 * checking those. Both banners load under the same banner format, so a load count covers the two
 * together.
 */
#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;
using Platform::Ads::AdPosition;

namespace {

class BannerTest : public AdsFixture {
protected:
    // Gives a copy of the slot's state at this moment, so call it again after each controller
    // call. It dereferences the held view without a test: a main banner must exist.
    Platform::Ads::AdNetwork::SlotInfo Main() {
        return network.Info(*controller->bannerView->Slot());
    }
    Platform::Ads::AdNetwork::SlotInfo React() {
        return network.Info(*controller->reactBannerView->Slot());
    }
};

TEST_F(BannerTest, FirstShowBeforeThePreloadLandsRestartsTheLoadAndShowsNothing) {
    Boot();
    Seconds(1.6);  // the preload at the top has started
    ASSERT_TRUE(controller->bannerView);
    // The slot is kept apart from the view, so the old banner can still be examined after the
    // controller has replaced it.
    auto preload = controller->bannerView->Slot();
    controller->ShowBanner(BannerPosition::Bottom);
    EXPECT_TRUE(preload->destroyed);
    ASSERT_TRUE(controller->bannerView);
    EXPECT_EQ(Main().position, AdPosition::Bottom);
    EXPECT_FALSE(Main().visible);
    // Two requests so far: the preload, and the restart made by the show call.
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 2);
    controller->ShowBanner(BannerPosition::Center);  // still loading: restarts again
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 3);

    Deliver(AdFormat::Banner);
    EXPECT_TRUE(controller->IsBannerLoaded);
    Frames(1);
    // A finished load does not bring up the backdrop by itself. That takes another show call,
    // which finds the banner loaded and turns on both the ad and the canvas.
    EXPECT_FALSE(canvas->ActiveSelf());
    controller->ShowBanner(BannerPosition::TopLeft);
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_TRUE(Main().visible);
    EXPECT_EQ(Main().position, AdPosition::Center) << "a loaded banner keeps its position";
    controller->RequestBannerAd(BannerPosition::Top);
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 3) << "a loaded banner is never requested";
    Frames(2);
    EXPECT_TRUE(Logged("Banner ad loaded."));
    // The three lines match the three loads: the preload and two restarts. The request for a
    // loaded banner returned before writing one.
    EXPECT_EQ(Lines("Requesting Banner ad."), 3);
}

TEST_F(BannerTest, FailedLoadIsReplacedAtTheNextShow) {
    Boot();
    controller->ShowBanner(BannerPosition::Top);
    ASSERT_TRUE(network.FailLoad(AdFormat::Banner, "No fill."));
    Frames(2);
    EXPECT_FALSE(controller->IsBannerLoaded);
    EXPECT_TRUE(Logged("Banner ad failed to load with error: No fill."));
    // The failed view is still held here. The next show destroys it and takes a new slot, although
    // it asks for the same position.
    auto failed = controller->bannerView->Slot();
    controller->ShowBanner(BannerPosition::Top);
    EXPECT_TRUE(failed->destroyed);
    EXPECT_NE(controller->bannerView->Slot(), failed);
}

TEST_F(BannerTest, HideAndDestroyQueueTheBackdropHide) {
    Boot();
    // The canvas is switched on by hand, so that a backdrop hide would show up as a change.
    canvas->SetActive(true);
    controller->HideBannerAd();  // no banner held: the backdrop is left alone
    Frames(1);
    EXPECT_TRUE(canvas->ActiveSelf());

    // A banner still loading that a new request replaces takes its backdrop with it.
    controller->ShowBanner(BannerPosition::Top);
    controller->ShowBanner(BannerPosition::Bottom);
    Frames(1);
    EXPECT_FALSE(canvas->ActiveSelf());
    canvas->SetActive(true);

    // The first call restarts the load still pending from above, the delivery completes it, and
    // the second call then makes the loaded banner visible. All three are needed before a hide has
    // something to act on.
    controller->ShowBanner(BannerPosition::Top);
    Deliver(AdFormat::Banner);
    controller->ShowBanner(BannerPosition::Top);
    controller->HideBannerAd();
    EXPECT_TRUE(canvas->ActiveSelf()) << "the backdrop hide waits for the executor";
    EXPECT_FALSE(Main().visible);
    Frames(1);
    EXPECT_FALSE(canvas->ActiveSelf());

    // A show and a queued hide meet in one frame: the hide runs last.
    controller->HideBannerAd();
    controller->ShowBanner(BannerPosition::Top);
    Frames(1);
    // The show turned the canvas on at once, but the hide queued before it ran in the following
    // frame and turned it off again. The ad itself was hidden and shown immediately, in call
    // order, so it ends up visible.
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_TRUE(Main().visible);

    // Destroyed, the banner takes its backdrop with it.
    canvas->SetActive(true);
    controller->DestroyBannerAd();
    Frames(1);
    EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(BannerTest, AdsRemovedDestroysBothBannersAndRequestsNothing) {
    Boot();
    controller->ShowBanner(BannerPosition::Top);
    controller->ShowReactBanner(BannerPosition::Center);
    canvas->SetActive(true);
    // Both banners are held and still loading when the setting changes. The change alone is not
    // what is tested: the next show call for each banner destroys it instead of restarting its
    // load.
    SetAdsRemoved(true);
    controller->ShowBanner(BannerPosition::Top);
    controller->ShowReactBanner(BannerPosition::Center);
    EXPECT_FALSE(controller->bannerView);
    EXPECT_FALSE(controller->reactBannerView);
    Frames(1);
    EXPECT_FALSE(canvas->ActiveSelf());
    controller->ShowBanner(BannerPosition::Top);
    // The two loads are the first show of each banner. None of the calls made with ads removed
    // added one, not even the last, which found no banner held.
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 2);
}

TEST_F(BannerTest, OfflineShowsNothingButHideAndDestroyStillAct) {
    Boot();
    controller->ShowBanner(BannerPosition::Top);
    Deliver(AdFormat::Banner);
    GoOffline();
    controller->ShowBanner(BannerPosition::Top);
    controller->ShowReactBanner(BannerPosition::Top);
    // The banner is loaded but has not been shown yet, so online this same call would have made it
    // visible.
    EXPECT_FALSE(Main().visible);
    EXPECT_FALSE(controller->reactBannerView);
    controller->DestroyBannerAd();
    EXPECT_FALSE(controller->bannerView);
}

TEST_F(BannerTest, SecondBannerMovesToTheRequestedPositionAndIsReplacedOnEachRequest) {
    Boot();
    controller->ShowReactBanner(BannerPosition::BottomLeft);
    ASSERT_TRUE(controller->reactBannerView);
    EXPECT_EQ(controller->reactBannerView->GetSize(), Platform::Ads::AdSize::MediumRectangle());
    // With no view held, the first show only creates the banner and starts its load. It takes a
    // second call to make it visible, and that call also moves it.
    EXPECT_FALSE(React().visible);
    controller->ShowReactBanner(BannerPosition::TopRight);
    EXPECT_TRUE(React().visible) << "shown whether or not its load has completed";
    EXPECT_EQ(React().position, AdPosition::TopRight);
    controller->HideReactBannerAd();
    EXPECT_FALSE(React().visible);

    auto first = controller->reactBannerView->Slot();
    controller->RequestReactBannerAd(BannerPosition::Center);
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(React().position, AdPosition::Center);
    // Completes a load of the shared banner format while no main banner exists, so a loaded flag
    // set here could only have come from the second banner.
    Deliver(AdFormat::Banner);
    EXPECT_FALSE(controller->IsBannerLoaded) << "the second banner has no loaded flag";
    controller->DestroyReactBannerAd();
    EXPECT_FALSE(controller->reactBannerView);
}

TEST_F(BannerTest, BannerEventsWriteTheirStatusLines) {
    Boot();
    controller->ShowBanner(BannerPosition::Top);
    Deliver(AdFormat::Banner);
    auto slot = controller->bannerView->Slot();
    network.RaiseImpression(slot);
    network.RaiseClicked(slot);
    network.RaiseOpened(slot);
    network.RaiseClosed(slot);
    // The amount does not fit in 32 bits, so narrowing it anywhere on the way to the status line
    // would change the digits checked below.
    network.RaisePaid(slot, {"EUR", 1234567890123LL});
    Frames(2);
    for (const char* line : {"Banner ad recorded an impression.", "Banner ad recorded a click.",
                             "Banner ad opening.", "Banner ad closed."}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_EQ(Lines("Banner ad received a paid event. (currency: EUR, value: 1234567890123"), 1);
}

}  // namespace
