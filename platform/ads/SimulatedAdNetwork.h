// SimulatedAdNetwork: the ad network the game ships with. It behaves like a real one:
//  - loads complete on its worker thread (AdWorker) after the configured latency; fills, no-fills
//    and internal errors follow the configured rates, drawn from its own seeded generator on the
//    worker; unknown units and units of another format fail as invalid requests; a load while
//    offline fails with a network error;
//  - events are raised on the main loop only with the main-thread switch on, otherwise on the
//    worker thread;
//  - a full-screen ad opens at the next frame, pauses the application (OnApplicationPause(true))
//    and covers the game with a close button that appears after closeButtonDelaySeconds; closing
//    resumes the application and raises the closed event; rewarded formats grant once the watch
//    time has passed on screen, and closing earlier grants nothing;
//  - banners appear at their anchor and size once loaded and shown, and record one impression and
//    one paid event per load when first seen; a tap on a banner records a click;
//  - the consent module plays a region ("eea" requires a form, "other" does not); the form is a
//    dialog with "Consent" and "Do not consent", and the choice goes to the SDK's own store
//    (ConsentStore); requests made without consent are served non-personalized;
//  - the inspector is an overlay listing every slot;
//  - taps reach it through the engine's event queue (channel "ads", see AdScreen.h), so a
//    recorded run repeats them.
// Time is the engine's unscaled clock, so ads go on while the game's time scale is 0. Headless
// runs play the viewer by configuration (watch, close, ignore) and pace the worker in lockstep.
// What a renderer draws comes from Screen() (see AdScreen.h); input comes through Tap or Press.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/ConsentStore.h"
#include "platform/ads/SimulatedNetworkConfig.h"
#include "platform/core/Random.h"

namespace Platform::Ads {

class SimulatedAdNetwork final : public AdNetwork {
public:
    struct Options {
        SimulatedNetworkConfig config;
        // Lockstep pacing of the worker (headless runs); free running otherwise.
        bool lockstep = true;
        // Where the consent choice is kept; null: in memory.
        std::unique_ptr<ConsentStore> consentStore;
    };
    SimulatedAdNetwork(Engine& engine, Options options);
    ~SimulatedAdNetwork() override;

    static SimulatedAdNetwork& Install(Engine& engine, Options options);

    // Renderer side (main thread).
    AdScreen Screen() const;
    void SetScreenSize(int width, int height);
    // A tap at screen pixel (x, y), applied at once; true when the ad layer took it (an overlay
    // takes every tap). Front ends post taps instead (AdScreen.h: TapAdLayer).
    bool Tap(float x, float y);
    // Presses the overlay button with this label ("Close", "Consent", "Do not consent"); false
    // when there is no such enabled button.
    bool Press(const std::string& label);
    // A click on the banner of `slotId`; false when no such banner is on screen.
    bool Click(uint64_t slotId);
    // Carries out what a tap hit (the handler of the "ads" input channel).
    bool Apply(const AdHit& hit);
    bool OverlayUp() const { return presenting_.has_value(); }

    const SimulatedNetworkConfig& Config() const { return config_; }
    // Who answers full-screen ads, the consent form and the inspector: a viewer behaviour, or
    // nothing for a person (through Tap, Press or the "ads" input channel). Main thread.
    void SetViewer(std::optional<ViewerBehaviour> viewer) { viewer_ = viewer; }
    std::optional<ViewerBehaviour> Viewer() const { return viewer_; }
    // The consent choice the network started from (read from its store), if any.
    std::optional<ConsentChoice> StartingChoice() const { return startingChoice_; }
    AdWorker& Worker() { return worker_; }

    // EngineSystem: the network's frame, after the executor phase.
    void OnTweens(float dt, float unscaledDt) override;
    void OnShutdown() override;

protected:
    void BeginInitialize(InitializationCallback onComplete) override;
    void BeginLoad(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) override;
    void BeginShow(const std::shared_ptr<AdSlot>& slot) override;
    void BeginInspector(InspectorClosedCallback onClosed) override;
    void BeginConsentUpdate(const ConsentRequestParameters& parameters,
                            ConsentCallback onUpdated) override;
    void BeginConsentForm(ConsentCallback onDismissed) override;
    void BeginPrivacyOptionsForm(ConsentCallback onDismissed) override;
    // Loads the consent form (half the latency; offline it fails) and puts it on screen.
    void LoadAndPresentConsentForm(ConsentCallback onDismissed);
    void DeliverOffMain(Function<void()> work) override;

private:
    struct Presentation {
        AdOverlay::Kind kind;
        std::shared_ptr<AdSlot> slot;  // full-screen ads
        ConsentCallback consentDone;   // consent form
        InspectorClosedCallback inspectorDone;
        double elapsed = 0;
        bool rewarded = false;
    };
    bool Online() const;
    bool Personalized() const;
    std::optional<LoadAdError> Validate(const AdSlot& slot) const;
    LoadAdError DrawOutcome(bool& filled);
    // Runs `work` on the main loop at the network's next frame (any thread).
    void OnMainLoop(Function<void()> work);
    void Present(Presentation presentation);
    void AdvancePresentation(double dt);
    void RunViewer();
    void OnInputEvent(const std::string& payload);
    void Dismiss(std::optional<ConsentChoice> choice);
    void CountBannerImpressions();
    std::vector<std::shared_ptr<AdSlot>> frameSlots_;  // CountBannerImpressions' list
    AdOverlay BuildOverlay() const;
    // True when the overlay on screen has an enabled button of this label.
    bool ButtonEnabled(std::string_view label) const;
    bool CloseEnabled() const;  // a full-screen ad's close button
    AdRect CloseButtonRect(const AdRect& panel) const;
    AdRect BannerRect(AdSize size, AdPosition position) const;
    AdValue PaidValue(AdFormat format) const;

    SimulatedNetworkConfig config_;
    std::optional<ViewerBehaviour> viewer_;
    std::unique_ptr<ConsentStore> consentStore_;
    std::optional<ConsentChoice> choice_;  // the stored choice, read once
    std::optional<ConsentChoice> startingChoice_;
    std::string debugRegion_;  // from the consent request's debug settings
    RandomGenerator random_;   // worker thread only
    AdWorker worker_;

    std::mutex mainMutex_;
    std::vector<Function<void()>> mainQueue_;
    std::vector<Function<void()>> mainRunning_;  // the frame's share of mainQueue_
    // Opens when nothing else is on screen, first in first out (a short list with its room).
    std::vector<Presentation> waiting_;
    // What initialization reports, made once.
    std::optional<InitializationStatus> initializationStatus_;
    std::optional<Presentation> presenting_;
    int width_ = 1920;
    int height_ = 1080;
    double lastClock_ = 0;
    // The input channel's handler holds this, so that it does nothing once the network is gone.
    std::shared_ptr<SimulatedAdNetwork*> self_;
};

}  // namespace Platform::Ads
