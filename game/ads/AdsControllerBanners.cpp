// AdsController: the main banner (standard size, with its backdrop canvas) and the second banner
// (medium rectangle, no backdrop). Banners load hidden and appear only on a show request.
#include "game/ads/AdsController.h"
#include "platform/engine/Engine.h"

namespace Velkar::Ads {

using namespace Platform;
using namespace Platform::Ads;

namespace {
// The number passes through unchanged, so BannerPosition must give each position the same value as
// AdPosition. Reordering either enum alone would move the banners.
AdPosition ToSdk(BannerPosition p) {
    return static_cast<AdPosition>(static_cast<int>(p));
}
}  // namespace

void AdsController::QueueBackdropHide() {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    // The canvas is looked up when the posted call runs, not when it is queued, so a controller or
    // canvas that has gone by then is simply skipped.
    engine->Executor().Post([self = Ref<AdsController>(this)] {
        AdsController* c = self.Get();
        if (c && c->canvas)
            c->canvas->SetActive(false);
    });
}

// Both banners share these handlers and their texts; mainBanner only decides whether the answer
// touches IsBannerLoaded, which describes the main banner alone. The template is defined in this
// source file, so it can be instantiated only here.
template <class View>
void AdsController::SubscribeBannerEvents(View& view, bool mainBanner) {
    view.OnBannerAdLoaded().Connect(Bound([mainBanner](AdsController& c) {
        c.PrintStatus("Banner ad loaded.");
        if (mainBanner)
            c.IsBannerLoaded = true;
    }));
    // Clearing the flag lets the next ShowBanner or RequestBannerAd start a new load instead of
    // returning early.
    view.OnBannerAdLoadFailed().Connect(Bound([mainBanner](AdsController& c, const LoadAdError& e) {
        c.PrintStatus({"Banner ad failed to load with error: ", e.GetMessage()});
        if (mainBanner)
            c.IsBannerLoaded = false;
    }));
    view.OnAdImpressionRecorded().Connect(
        Bound([](AdsController& c) { c.PrintStatus("Banner ad recorded an impression."); }));
    view.OnAdClicked().Connect(
        Bound([](AdsController& c) { c.PrintStatus("Banner ad recorded a click."); }));
    view.OnAdFullScreenContentOpened().Connect(
        Bound([](AdsController& c) { c.PrintStatus("Banner ad opening."); }));
    view.OnAdFullScreenContentClosed().Connect(
        Bound([](AdsController& c) { c.PrintStatus("Banner ad closed."); }));
    // The name is empty because the sentence already begins with "Banner ad"; the full-screen
    // formats pass their name separately.
    view.OnAdPaid().Connect(Bound([](AdsController& c, const AdValue& v) {
        c.PrintPaidStatus("", "Banner ad received a paid event.", v);
    }));
}

void AdsController::RequestBannerAd(BannerPosition position) {
    // A loaded main banner is never requested again.
    if (smallBannerAdUnitId.empty() || IsBannerLoaded)
        return;
    PrintStatus("Requesting Banner ad.");
    // The flag test above means this view has not loaded yet or its latest load failed, so it is
    // replaced rather than reused.
    if (bannerView) {
        bannerView->Destroy();
        QueueBackdropHide();
        bannerView.reset();
    }
    bannerView =
        std::make_unique<BannerView>(smallBannerAdUnitId, AdSize::Banner(), ToSdk(position));
    // Handlers are connected before LoadAd so that no answer can arrive unheard.
    SubscribeBannerEvents(*bannerView, true);
    bannerView->LoadAd(CreateAdRequest());
    // Must follow the creation of the view, since HideBannerAd returns at once without one. It
    // also queues the hiding of the backdrop.
    HideBannerAd();
}

void AdsController::ShowBanner(BannerPosition position) {
    // Offline, the call ends before the removed-ads test, so an existing banner is left as it is.
    if (!Online())
        return;
    if (!AdsEnabled()) {
        // Once ads are removed, a show request becomes the point where a banner left from before
        // is taken down.
        DestroyBannerAd();
        return;
    }
    if (!bannerView || !IsBannerLoaded) {
        // Loads hidden; a later ShowBanner shows it.
        RequestBannerAd(position);
        return;
    }
    if (canvas)
        canvas->SetActive(true);
    // A loaded banner keeps the position it was created with.
    bannerView->Show();
}

void AdsController::HideBannerAd() {
    if (!bannerView)
        return;
    bannerView->Hide();
    QueueBackdropHide();
}

void AdsController::DestroyBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
        // Queued only when a view existed; without one the backdrop is left alone.
        QueueBackdropHide();
    }
    bannerView.reset();
}

void AdsController::RequestReactBannerAd(BannerPosition position) {
    // No loaded-flag test: every call replaces the second banner.
    if (reactBannerAdUnitId.empty())
        return;
    PrintStatus("Requesting Banner ad.");
    // Destroy is called on the old view first; the assignment below then frees the object itself.
    if (reactBannerView)
        reactBannerView->Destroy();
    reactBannerView = std::make_unique<BannerView>(reactBannerAdUnitId, AdSize::MediumRectangle(),
                                                   ToSdk(position));
    SubscribeBannerEvents(*reactBannerView, false);
    reactBannerView->LoadAd(CreateAdRequest());
    reactBannerView->SetPosition(ToSdk(position));
    reactBannerView->Hide();
}

void AdsController::ShowReactBanner(BannerPosition position) {
    if (!Online())
        return;
    if (AdsEnabled()) {
        // The first call only creates the banner and loads it hidden; a later call moves it to the
        // position given then and shows it. No loaded flag is consulted, unlike in ShowBanner.
        if (!reactBannerView) {
            RequestReactBannerAd(position);
        } else {
            reactBannerView->SetPosition(ToSdk(position));
            reactBannerView->Show();
        }
        return;
    }
    DestroyReactBannerAd();
}

void AdsController::HideReactBannerAd() {
    if (reactBannerView)
        reactBannerView->Hide();
}

void AdsController::DestroyReactBannerAd() {
    if (!reactBannerView)
        return;
    // The handle is cleared too, so the next ShowReactBanner takes the request path again.
    reactBannerView->Destroy();
    reactBannerView.reset();
}

}  // namespace Velkar::Ads
