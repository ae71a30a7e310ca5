// TestAdNetwork: the hand-driven ad network for tests. Nothing happens by itself: loads stay
// pending until the test completes or fails them, shows are recorded until the test fires the
// ad's events or grants its reward, and the initialization, the consent steps and the inspector
// wait for the test to answer them. Every call the game makes is counted and recorded. Events go
// through the same delivery as the shipped network (main loop with the switch on, else on the
// thread that drives the double), so a test can drive it from a thread of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace Platform::Ads {

class TestAdNetwork final : public AdNetwork {
public:
    using AdNetwork::AdNetwork;

    // Creates one and installs it on `engine`.
    static TestAdNetwork& Install(Engine& engine);

    // --- loads ---------------------------------------------------------------------------
    // Loads asked for of `format` since the start.
    int LoadRequests(AdFormat format) const;
    // The newest slot of `format` still loading, or null.
    std::shared_ptr<AdSlot> PendingLoad(AdFormat format) const;
    // Completes (or fails) the newest pending load of `format`; false when there is none.
    bool CompleteLoad(AdFormat format);
    bool FailLoad(AdFormat format, const std::string& message = "No fill.");
    // Finishes a load with neither an ad nor an error.
    bool CompleteLoadWithoutAd(AdFormat format);
    using AdNetwork::CompleteLoad;

    // --- full-screen ads -----------------------------------------------------------------
    // The ad being shown (until Close), or null.
    std::shared_ptr<AdSlot> Showing() const { return showing_; }
    int ShowRequests(AdFormat format) const;
    // Events of the ad being shown; false when none is.
    bool Open();
    bool Impression();
    bool Click();
    bool Paid(const AdValue& value);
    bool Reward(double amount = 10, const std::string& type = "coins");
    bool FailShow(const std::string& message = "The ad could not be shown.");
    // Closes the ad being shown (its closed event).
    bool Close();

    // --- initialization, consent, inspector ------------------------------------------------
    bool InitializeRequested() const { return bool(initCallback_); }
    void CompleteInitialize(std::optional<InitializationStatus> status = InitializationStatus{});
    int ConsentUpdateRequests() const { return consentUpdates_; }
    const ConsentRequestParameters& LastConsentParameters() const { return consentParameters_; }
    // Answers the pending consent update after setting the statuses.
    void CompleteConsentUpdate(ConsentStatus consent, PrivacyOptionsRequirementStatus privacy,
                               std::optional<FormError> error = std::nullopt);
    // Whether a consent form (at start-up or on the user's request) waits for its answer.
    bool ConsentFormRequested() const { return bool(formCallback_); }
    // Dismisses the consent form (consent obtained unless an error is given).
    void DismissConsentForm(std::optional<FormError> error = std::nullopt);
    bool InspectorOpen() const { return bool(inspectorCallback_); }
    void CloseInspector(std::optional<AdInspectorError> error = std::nullopt);

    // Every call the game made, in order: "load banner", "show interstitial", "hide banner",
    // "position banner 3", "destroy rewarded", ...
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

protected:
    void BeginInitialize(InitializationCallback onComplete) override;
    void BeginLoad(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) override;
    void BeginShow(const std::shared_ptr<AdSlot>& slot) override;
    void BannerChanged(const std::shared_ptr<AdSlot>& slot, BannerChange what) override;
    void SlotDestroyed(const std::shared_ptr<AdSlot>& slot) override;
    void BeginInspector(InspectorClosedCallback onClosed) override;
    void BeginConsentUpdate(const ConsentRequestParameters& parameters,
                            ConsentCallback onUpdated) override;
    void BeginConsentForm(ConsentCallback onDismissed) override;
    void BeginPrivacyOptionsForm(ConsentCallback onDismissed) override;

private:
    void Record(const std::string& verb, const AdSlot& slot);

    std::vector<std::shared_ptr<AdSlot>> loading_;
    std::map<AdFormat, int> loadRequests_;
    std::map<AdFormat, int> showRequests_;
    std::shared_ptr<AdSlot> showing_;
    InitializationCallback initCallback_;
    ConsentCallback consentCallback_;
    ConsentCallback formCallback_;
    InspectorClosedCallback inspectorCallback_;
    ConsentRequestParameters consentParameters_;
    int consentUpdates_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace Platform::Ads
