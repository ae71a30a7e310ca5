// AdNetwork: the advertising SDK's service inside the engine, the base of its backends (the
// simulated ad network that ships, and the hand-driven test double). Installed on an engine with
// Install; the game reaches it through the SDK-shaped facades (MobileAds, BannerView, the
// full-screen ad types, ConsentInformation, ConsentForm), never directly.
//
// The base keeps what every backend shares: the slots of every ad, the main-thread switch and
// event delivery, the request configuration, and the consent statuses. Backends decide how a
// load, a show, the initialization, the consent steps and the inspector play out, and report
// back through the Complete/Raise helpers, which any thread may call.
//
// Event delivery: with RaiseAdEventsOnMainThread(true) every callback and event is posted to the
// engine's MainThreadExecutor and runs on the main loop at a later frame update, in the order
// raised. A slot's events wait in the network's own queue, which keeps its room, and what goes
// to the executor is a call small enough to need no heap: raising an event in a warm game
// allocates nothing. Without it,
// events are raised on the backend's own thread (DeliverOffMain), as a real SDK raises them; game
// code that touches scene objects must switch it on.
//
// Memory: slots, the handles over them, their connection lists and every callback come from the
// engine's pool (Function.h, Pool.h) and a slot's unit id is kept once per distinct id, so
// loading, showing and dropping ads in play takes nothing from the heap.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ads/AdSlot.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Function.h"
#include "platform/engine/Engine.h"

namespace Platform::Ads {

using InitializationCallback = Function<void(const std::optional<InitializationStatus>&)>;
using InspectorClosedCallback = Function<void(std::optional<AdInspectorError>)>;
using ConsentCallback = Function<void(std::optional<FormError>)>;
using RewardHandler = Function<void(const Reward&)>;

class AdNetwork : public EngineSystem {
public:
    explicit AdNetwork(Engine& engine) : engine_(engine) { slots_.reserve(16); }
    ~AdNetwork() override = default;

    // Puts `network` on `engine` as its ad service (replacing any earlier one).
    static AdNetwork& Install(Engine& engine, std::unique_ptr<AdNetwork> network);
    // The current engine's ad service, or null.
    static AdNetwork* Current();

    // --- SDK entry points (main thread) ---------------------------------------------------
    void Initialize(InitializationCallback onComplete);
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& GetRequestConfiguration() const { return requestConfiguration_; }
    void SetRaiseAdEventsOnMainThread(bool on) { raiseOnMainThread_ = on; }
    // Read by the backend's thread too.
    bool RaisesAdEventsOnMainThread() const { return raiseOnMainThread_; }
    void OpenAdInspector(InspectorClosedCallback onClosed);

    // A new slot of `format` for `unitId` (handles call this).
    std::shared_ptr<AdSlot> CreateSlot(AdFormat format, const std::string& unitId);
    void Load(const std::shared_ptr<AdSlot>& slot, const AdRequest& request);
    // Full-screen formats. `onReward` is kept for rewarded formats.
    void Show(const std::shared_ptr<AdSlot>& slot, RewardHandler onReward);
    // True for a loaded ad that has been neither shown nor destroyed.
    bool CanShow(const AdSlot& slot) const;
    // Full-screen ads of `format` that went on screen (a show request that found the ad ready).
    int ShowsStarted(AdFormat format) const;
    // Banners.
    void SetBannerVisible(const std::shared_ptr<AdSlot>& slot, bool visible);
    void SetBannerPosition(const std::shared_ptr<AdSlot>& slot, AdPosition position);
    // Any format: no event of this slot is raised afterwards.
    void Destroy(const std::shared_ptr<AdSlot>& slot);

    // Consent module.
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCallback onUpdated);
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed);
    ConsentStatus GetConsentStatus() const;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const;
    bool CanRequestAds() const;

    // Every slot still alive, in creation order (inspector, tests, reports).
    std::vector<std::shared_ptr<AdSlot>> Slots() const;
    // The same into `out` (emptied first), reusing its room: for what runs every frame.
    void CopySlots(std::vector<std::shared_ptr<AdSlot>>& out) const;
    // A snapshot of one slot's guarded state.
    struct SlotInfo {
        SlotState state;
        bool visible;
        AdPosition position;
        AdSize size;
        bool nonPersonalized;
        int loadCount;
    };
    SlotInfo Info(const AdSlot& slot) const;

    // --- for backends (any thread) ---------------------------------------------------------
    // Finishes a load: state Loaded or Failed, then the load callback or the banner's event.
    // `withAd` false with no error reports a load that produced no ad and no error.
    void CompleteLoad(const std::shared_ptr<AdSlot>& slot, std::optional<LoadAdError> error,
                      bool withAd = true);
    // Raises one event of a slot through delivery.
    void RaiseOpened(const std::shared_ptr<AdSlot>& slot);
    void RaiseClosed(const std::shared_ptr<AdSlot>& slot);
    void RaiseImpression(const std::shared_ptr<AdSlot>& slot);
    void RaiseClicked(const std::shared_ptr<AdSlot>& slot);
    void RaiseShowFailed(const std::shared_ptr<AdSlot>& slot, const AdError& error);
    void RaisePaid(const std::shared_ptr<AdSlot>& slot, const AdValue& value);
    // Calls the handler of the rewarded show in progress.
    void GrantReward(const std::shared_ptr<AdSlot>& slot, const Reward& reward);
    void SetConsentStatuses(ConsentStatus consent, PrivacyOptionsRequirementStatus privacy);
    // Runs `work` where ad events run: the main loop with the switch on, else DeliverOffMain.
    void Deliver(Function<void()> work);

protected:
    virtual void BeginInitialize(InitializationCallback onComplete) = 0;
    virtual void BeginLoad(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) = 0;
    // The slot was loaded and is now Showing; present it.
    virtual void BeginShow(const std::shared_ptr<AdSlot>& slot) = 0;
    enum class BannerChange { Visibility, Position };
    virtual void BannerChanged(const std::shared_ptr<AdSlot>& /*slot*/, BannerChange /*what*/) {}
    virtual void SlotDestroyed(const std::shared_ptr<AdSlot>& /*slot*/) {}
    virtual void BeginInspector(InspectorClosedCallback onClosed) = 0;
    virtual void BeginConsentUpdate(const ConsentRequestParameters& parameters,
                                    ConsentCallback onUpdated) = 0;
    virtual void BeginConsentForm(ConsentCallback onDismissed) = 0;
    // The form shown on the user's request, whatever the statuses.
    virtual void BeginPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
    // Delivery without the main-thread switch; the default runs `work` on the calling thread.
    virtual void DeliverOffMain(Function<void()> work) { work(); }
    // Marks a shown full-screen slot as done (its close).
    void MarkShown(AdSlot& slot);
    // Puts a slot that BeginShow could not present back to Loaded, unshown.
    void RefuseShow(AdSlot& slot);

    Engine& engine_;
    mutable std::mutex mutex_;  // guards every slot's state and the consent statuses

private:
    // One event of a slot on its way to where events run.
    struct SlotEvent {
        enum class Kind : uint8_t {
            LoadDone,
            Opened,
            Closed,
            Impression,
            Clicked,
            ShowFailed,
            Paid,
            Reward
        };
        SlotEvent() = default;
        SlotEvent(std::shared_ptr<AdSlot> s, Kind k) : slot(std::move(s)), kind(k) {}
        std::shared_ptr<AdSlot> slot;
        Kind kind = Kind::Opened;
        bool withAd = false;
        std::optional<AdError> error;  // LoadDone, ShowFailed
        AdValue value;                 // Paid
        Reward reward;                 // Reward
    };
    static constexpr size_t kEventRoom = 64;
    void DeliverToSlot(SlotEvent event);
    // Runs the oldest queued event (main loop).
    void RunNextEvent();
    // Raises `event` on its slot, unless the slot was destroyed meanwhile.
    static void RunEvent(SlotEvent& event);

    std::mutex eventsMutex_;
    std::vector<SlotEvent> events_ = std::vector<SlotEvent>(kEventRoom);  // a ring
    size_t eventsHead_ = 0, eventsCount_ = 0;                             // guarded by eventsMutex_

    RequestConfiguration requestConfiguration_;
    std::atomic<bool> raiseOnMainThread_{false};
    std::array<int, 5> showsStarted_{};  // by AdFormat, guarded by mutex_
    uint64_t nextSlotId_ = 1;
    std::vector<std::weak_ptr<AdSlot>> slots_;
    ConsentStatus consentStatus_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacyStatus_ = PrivacyOptionsRequirementStatus::Unknown;
};

}  // namespace Platform::Ads
