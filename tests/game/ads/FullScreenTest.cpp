/*
 * Covers interstitials, non-video interstitials, rewarded ads and rewarded interstitials, from
 * request to close. A test asks the controller for an ad, completes or fails the load on the
 * network double, shows the ad, then raises its events by hand and checks log lines, request
 * counts and reward results. A show call with nothing ready starts a load instead, so showing an
 * ad without a prior request takes two calls with a delivery in between. Network events reach the
 * controller on the main loop and status lines come out later still, which is why frames are run
 * between raising an event and checking its effects.
 */
#include <thread>

#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;

namespace {

class FullScreenTest : public AdsFixture {
protected:
    // Counts the results a reward callback receives.
    struct Results {
        int failed = 0, skipped = 0, finished = 0;
        int Total() const { return failed + skipped + finished; }
    };
    // The callback refers to the caller's counters instead of copying them, so the Results object
    // must outlive every call made through it.
    AdsController::RewardCallback Count(Results& r) {
        return [&r](AdsResult result) {
            if (result == AdsResult::Failed)
                ++r.failed;
            if (result == AdsResult::Skipped)
                ++r.skipped;
            if (result == AdsResult::Finished)
                ++r.finished;
        };
    }
};

// Asks for an interstitial from its Update, as a gameplay component would, once.
class AsksInUpdate : public Platform::Component {
public:
    // The flag is set whether or not a controller was found, so a missing controller uses up the
    // single attempt.
    void Update() override {
        if (!asked && AdsController::Instance)
            AdsController::Instance->ShowInterstitialAd();
        asked = true;
    }
    bool asked = false;
};

TEST_F(FullScreenTest, StatusLinesNeverReachTheLogInTheFrameThatMadeThem) {
    Boot();
    controller->ShowInterstitialAd();  // between frames
    EXPECT_FALSE(Logged("Interstitial ad is not ready yet."));
    EXPECT_FALSE(Logged("Requesting Interstitial ad."));
    // The lines of a call made between frames are written during the next frame.
    Frames(1);
    EXPECT_TRUE(Logged("Interstitial ad is not ready yet."));
    EXPECT_TRUE(Logged("Requesting Interstitial ad."));

    // Made during a frame's updates, before that frame's executor phase.
    Platform::SceneObject::Create("Asker").AddComponent<AsksInUpdate>();
    // The component asks during this frame's updates, and its lines are held past the executor
    // phase that follows. The count therefore stays at 1, from the earlier call, and reaches 2 one
    // frame later.
    Frames(1);
    EXPECT_EQ(Lines("Interstitial ad is not ready yet."), 1);
    Frames(1);
    EXPECT_EQ(Lines("Interstitial ad is not ready yet."), 2);
}

// More lines in one frame than the status buffer has room for up front: none is lost, cut or
// reordered, and none comes out early.
TEST_F(FullScreenTest, ManyStatusLinesOfOneFrameComeOutWholeAndInOrder) {
    Boot();
    // Drops what start-up has logged, so that later reads return lines made by this test.
    LogCapture().TakeNew();
    constexpr int kAsks = 100;
    for (int i = 0; i < kAsks; ++i)
        controller->ShowInterstitialAd();  // two lines each: not ready, requesting
    // Reading the log uses up its new entries, so each call returns what was written since the
    // previous one. The search text leaves out the first letter to match the word with or without
    // a capital.
    auto statusLines = [this] {
        std::vector<std::string> out;
        for (const auto& e : LogCapture().TakeNew()) {
            if (e.message.find("nterstitial ad") != std::string::npos)
                out.push_back(e.message);
        }
        return out;
    };
    // Checked after all the calls and before any frame: 200 lines are waiting and none has been
    // written.
    EXPECT_TRUE(statusLines().empty());
    Frames(1);
    const auto lines = statusLines();
    ASSERT_EQ(lines.size(), size_t(2 * kAsks));
    for (int i = 0; i < kAsks; ++i) {
        ASSERT_EQ(lines[size_t(2 * i)], "Interstitial ad is not ready yet.") << i;
        ASSERT_EQ(lines[size_t(2 * i + 1)], "Requesting Interstitial ad.") << i;
    }
    // The buffer starts over: a later frame's lines come out alone.
    controller->ShowInterstitialAd();
    Frames(1);
    // Anything left over from the 200 earlier lines would raise this above the two lines of the
    // single new ask.
    EXPECT_EQ(statusLines().size(), 2u);
}

TEST_F(FullScreenTest, LoadsCompletedOnAnotherThreadReachTheGameOnlyOnTheMainLoop) {
    Boot();
    controller->RequestAndLoadInterstitialAd();
    std::thread worker([this] { network.CompleteLoad(AdFormat::Interstitial); });
    // Joining first makes sure the completion has been raised before the next check. Without it,
    // the check could pass merely because the thread had not run yet.
    worker.join();
    EXPECT_FALSE(controller->interstitialAd) << "nothing touched the controller off the main loop";
    Frames(1);
    ASSERT_TRUE(controller->interstitialAd);
    EXPECT_TRUE(controller->interstitialAd->CanShowAd());
}

TEST_F(FullScreenTest, InterstitialFirstShowLoadsAndLaterShowShowsIt) {
    Boot();
    controller->ShowInterstitialAd();
    // After Deliver the ad is ready for the controller to show, with no further frame needed. A
    // bare CompleteLoad, as used above, still needs one.
    Deliver(AdFormat::Interstitial);
    EXPECT_EQ(network.ShowRequests(AdFormat::Interstitial), 0) << "a load is not shown by itself";
    controller->ShowInterstitialAd();
    EXPECT_EQ(network.ShowRequests(AdFormat::Interstitial), 1);

    auto shown = controller->interstitialAd;
    network.Close();
    Frames(1);
    EXPECT_TRUE(shown->Slot()->destroyed) << "closing destroys the held ad and reloads";
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 2);
    EXPECT_EQ(controller->interstitialAd, shown) << "the handle stays until a new ad arrives";
    controller->ShowInterstitialAd();
    // The kept handle now stands for a destroyed ad, so this show counts as not ready and asks
    // again. The loads are one from the first show, one from the close and one from here.
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 3);
    Frames(1);
    EXPECT_TRUE(Logged("Interstitial ad closed."));
    // Two of the three show calls found nothing ready: the first, and the one after the close.
    EXPECT_EQ(Lines("Interstitial ad is not ready yet."), 2);
}

TEST_F(FullScreenTest, InterstitialsRespectAdsRemovedAndOffline) {
    Boot();
    SetAdsRemoved(true);
    controller->ShowInterstitialAd();
    controller->ShowInterstitialNonVideoAd();
    // Ads are switched back on before going offline, so the last show call is stopped by the
    // missing network alone.
    SetAdsRemoved(false);
    GoOffline();
    controller->ShowInterstitialAd();
    Frames(1);
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(Logged("is not ready yet."));
}

TEST_F(FullScreenTest, LoadFailuresUseEachFormatsLines) {
    Boot();
    controller->RequestAndLoadInterstitialAd();
    // Each failure is raised before the next request goes out. The two interstitial kinds share
    // one network format, so with both pending the format would not tell which one fails.
    network.FailLoad(AdFormat::Interstitial, "boom");
    controller->RequestAndLoadNonVideoInterstitialAd();
    // A load can also end with neither an ad nor an error. The controller treats that as a failure
    // too, and its line then carries no error text.
    network.CompleteLoadWithoutAd(AdFormat::Interstitial);
    controller->RequestAndLoadRewardedAd();
    network.FailLoad(AdFormat::Rewarded, "nope");
    controller->RequestAndLoadRewardedInterstitialAd();
    network.CompleteLoadWithoutAd(AdFormat::RewardedInterstitial);
    Frames(2);
    EXPECT_TRUE(Logged("Interstitial ad failed to load with error: boom"));
    EXPECT_TRUE(Logged("Interstitial NonVideo ad failed to load."));
    EXPECT_TRUE(Logged("Rewarded ad failed to load with error: nope"));
    EXPECT_TRUE(Logged("Rewarded interstitial ad failed to load."));
    EXPECT_FALSE(controller->interstitialAd);
    EXPECT_FALSE(controller->rewardedAd);
}

TEST_F(FullScreenTest, RewardCallbackGetsFinishedExactlyOnce) {
    Boot();
    controller->RequestAndLoadRewardedAd();
    Deliver(AdFormat::Rewarded);
    Results r;
    controller->ShowRewardedAd(Count(r));
    // Putting the ad on screen settles nothing: the callback waits for the reward event.
    EXPECT_EQ(r.Total(), 0);
    network.Reward(25);
    network.Reward(25);  // a second grant without a new show reaches nobody
    Frames(1);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.Total(), 1);
    // The stored callback is given up when it runs, so the second grant finds nobody to call.
    EXPECT_FALSE(controller->mRewardCallback);
    // The reward was handled during the previous frame, and the status line made there needs one
    // more frame to reach the log.
    Frames(1);
    EXPECT_TRUE(Logged("Rewarded ad granted a reward: 25"));
}

TEST_F(FullScreenTest, RewardCallbackGetsFailedAtOnceWhenNothingIsHeld) {
    Boot();
    Results r;
    controller->ShowRewardedAd(Count(r));
    // No frame has run since the show call, so the result must have come from inside it.
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.Total(), 1);
    controller->ShowRewardedAd(nullptr);
    // A null callback is accepted, and that call still counts as a request: each of the two shows
    // found nothing held and started a load.
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 2);
    Frames(1);
    EXPECT_EQ(Lines("Rewarded ad is not ready yet."), 2);

    Results ri;
    controller->ShowRewardedInterstitialAd(Count(ri));
    EXPECT_EQ(ri.failed, 1);
    Frames(1);
    EXPECT_TRUE(Logged("Rewarded interstitial ad is not ready yet."));
}

// Removed ads are the ones the player did not ask for: a rewarded video, chosen for its reward,
// still plays and pays, in both rewarded formats.
TEST_F(FullScreenTest, RewardedAdsStillPlayAndPayWithAdsRemoved) {
    Boot();
    SetAdsRemoved(true);
    controller->RequestAndLoadRewardedAd();
    Deliver(AdFormat::Rewarded);
    Results r;
    controller->ShowRewardedAd(Count(r));
    EXPECT_EQ(network.ShowRequests(AdFormat::Rewarded), 1);
    network.Reward(25);
    // Reward and close are both waiting when the frame runs. The callback must still get its
    // single Finished, although the close destroys the ad.
    network.Close();
    Frames(1);
    EXPECT_EQ(r.finished, 1);

    controller->RequestAndLoadRewardedInterstitialAd();
    Deliver(AdFormat::RewardedInterstitial);
    Results ri;
    controller->ShowRewardedInterstitialAd(Count(ri));
    EXPECT_EQ(network.ShowRequests(AdFormat::RewardedInterstitial), 1);
    network.Reward(5);
    Frames(1);
    EXPECT_EQ(ri.finished, 1);
}

TEST_F(FullScreenTest, RewardedShowOfflineDoesNothingAtAll) {
    Boot();
    SetAdsRemoved(true);  // rewarded ads ignore the setting
    controller->RequestAndLoadRewardedAd();
    Deliver(AdFormat::Rewarded);
    GoOffline();
    Results r;
    controller->ShowRewardedAd(Count(r));
    Frames(1);
    // The connection is tested before readiness. A loaded ad was held, yet the callback gets no
    // answer, not even Failed, nothing goes on screen and no status line is written.
    EXPECT_EQ(r.Total(), 0);
    EXPECT_EQ(network.ShowRequests(AdFormat::Rewarded), 0);
    EXPECT_FALSE(Logged("Rewarded ad is not ready yet."));
}

TEST_F(FullScreenTest, ClosedWithoutRewardInvokesNothingAndTheNextShowGoesToTheShownAd) {
    Boot();
    controller->RequestAndLoadRewardedAd();
    Deliver(AdFormat::Rewarded);
    Results first;
    controller->ShowRewardedAd(Count(first));
    // The ad is closed with its reward not granted, as when a player leaves early. The callback
    // hears nothing, neither Skipped nor Failed.
    network.Close();
    Frames(1);
    EXPECT_EQ(first.Total(), 0);
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 2) << "the close reloads";

    // Before the replacement arrives the request goes to the shown ad: nothing happens.
    Results second;
    controller->ShowRewardedAd(Count(second));
    Frames(1);
    EXPECT_EQ(second.Total(), 0);
    EXPECT_EQ(network.ShowRequests(AdFormat::Rewarded), 1);
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 2);
    // The second request got far enough to store its callback, but no result, new show or extra
    // load followed. The counts stay at one show and two loads.
    EXPECT_TRUE(controller->mRewardCallback);
}

// A failed reload must not leave the shown ad taking every later request without an answer:
// the next request fails at once and loads again, and the one after that is shown.
TEST_F(FullScreenTest, AFailedReloadAfterAShowLeavesNoShownAdBehind) {
    Boot();
    controller->RequestAndLoadRewardedAd();
    Deliver(AdFormat::Rewarded);
    controller->ShowRewardedAd(nullptr);
    network.Close();
    Frames(1);
    // Fails the load that the close started. The rest of the test depends on that load having been
    // pending.
    ASSERT_TRUE(network.FailLoad(AdFormat::Rewarded));
    Frames(1);
    Results r;
    controller->ShowRewardedAd(Count(r));
    EXPECT_EQ(r.failed, 1);
    // The initial request, the reload after the close, and this show, which found no ad held and
    // answered Failed at once.
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 3);
    Deliver(AdFormat::Rewarded);
    Results again;
    controller->ShowRewardedAd(Count(again));
    network.Reward(10);
    Frames(1);
    EXPECT_EQ(again.finished, 1);
}

TEST_F(FullScreenTest, NonVideoAndRewardedInterstitialLogTheirSixEvents) {
    Boot();
    controller->ShowInterstitialNonVideoAd();
    Deliver(AdFormat::Interstitial);
    controller->ShowInterstitialNonVideoAd();
    // The events are raised one after another without a believable story: the ad opens and then
    // fails to show. What is checked is that each event writes its own line, whatever came before
    // it.
    network.Open();
    network.Impression();
    network.Click();
    network.FailShow("screen busy");
    network.Paid({"USD", 42});
    network.Close();
    // One frame handles the events, the next writes the lines they made.
    Frames(2);
    for (const char* line :
         {"Interstitial NonVideo ad opening.", "Interstitial NonVideo ad recorded an impression.",
          "Interstitial NonVideo ad recorded a click.",
          "Interstitial NonVideo ad failed to show with error: screen busy",
          "Interstitial NonVideo ad received a paid event. (currency: USD, value: 42",
          "Interstitial NonVideo ad closed.", "Requesting NonVideo Interstitial ad."}) {
        EXPECT_TRUE(Logged(line)) << line;
    }

    Results r;
    // Both shows count into the same Results. The first finds nothing ready and gives Failed while
    // starting the load, and the second puts the delivered ad on screen.
    controller->ShowRewardedInterstitialAd(Count(r));
    Deliver(AdFormat::RewardedInterstitial);
    controller->ShowRewardedInterstitialAd(Count(r));
    network.Open();
    network.FailShow("x");
    network.Reward(3);
    network.Close();
    Frames(2);
    // Still one, from the first show call. A failure to show is only logged and leaves the
    // callback in place, so the reward after it still gives Finished.
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.finished, 1);
    for (const char* line :
         {"Rewarded interstitial ad opening.",
          "Rewarded interstitial ad failed to show with error: x",
          "Rewarded interstitial granded a reward: 3", "Rewarded interstitial ad closed."}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_EQ(network.LoadRequests(AdFormat::RewardedInterstitial), 2) << "the close reloads";
}

TEST_F(FullScreenTest, DestroyedInterstitialIsNotReadyAndTheNextShowReloads) {
    Boot();
    controller->RequestAndLoadInterstitialAd();
    Deliver(AdFormat::Interstitial);
    controller->DestroyInterstitialAd();
    EXPECT_TRUE(controller->interstitialAd) << "the handle stays";
    controller->ShowInterstitialAd();
    EXPECT_EQ(network.ShowRequests(AdFormat::Interstitial), 0);
    // One load from the explicit request and one from the show, which found the kept handle's ad
    // destroyed.
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 2);
}

}  // namespace
