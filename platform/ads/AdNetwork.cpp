/*
 * Keeps the shared bookkeeping of an ad network: slot states, consent values, show counts and
 * event delivery. Load and Show update the slot under mutex_, then call their Begin step with the
 * lock released; outcomes come back through CompleteLoad, RefuseShow and the Raise methods. Events
 * are queued for the engine's executor or go to DeliverOffMain, and RunEvent finally calls the
 * slot's listeners. A slot goes from Loading to Loaded or Failed, and from Loaded through Showing
 * to Shown.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Platform::Ads {

AdNetwork& AdNetwork::Install(Engine& engine, std::unique_ptr<AdNetwork> network) {
    // The earlier network stays owned by the engine but leaves the frame.
    if (AdNetwork* old = engine.GetService<AdNetwork>())
        engine.RemoveSystem(*old);
    return engine.AddService<AdNetwork>(std::move(network));
}

// Null when there is no current engine as well as when no network is installed.
AdNetwork* AdNetwork::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetService<AdNetwork>() : nullptr;
}

void AdNetwork::Initialize(InitializationCallback onComplete) {
    BeginInitialize(std::move(onComplete));
}

void AdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration_ = configuration;
}

void AdNetwork::OpenAdInspector(InspectorClosedCallback onClosed) {
    BeginInspector(std::move(onClosed));
}

// The list holds weak references, so a slot lives only as long as others hold it. Expired entries
// are swept at each creation, which keeps the list from growing without end.
std::shared_ptr<AdSlot> AdNetwork::CreateSlot(AdFormat format, const std::string& unitId) {
    std::lock_guard lock(mutex_);
    auto slot = std::allocate_shared<AdSlot>(PoolAllocator<AdSlot>(), nextSlotId_++, format, unitId);
    std::erase_if(slots_, [](const std::weak_ptr<AdSlot>& s) { return s.expired(); });
    slots_.push_back(slot);
    return slot;
}

void AdNetwork::Load(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) {
    if (slot->destroyed) {
        Log::Warning("[ads] load of a destroyed " + std::string(AdFormatName(slot->format)) +
                     " ignored");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        slot->state = SlotState::Loading;
        slot->impressionCounted = false;
        ++slot->loadCount;
    }
    // Called after the state is Loading, because CompleteLoad drops a result in any other state,
    // and after the lock is released, because CompleteLoad takes it too.
    BeginLoad(slot, request);
}

// Decides on a copy of the state taken under the lock. Only Loaded turns into Showing, so of two
// simultaneous calls one starts the ad and the other reads Showing and is turned away.
void AdNetwork::Show(const std::shared_ptr<AdSlot>& slot, RewardHandler onReward) {
    SlotState state;
    {
        std::lock_guard lock(mutex_);
        state = slot->state;
        if (state == SlotState::Loaded && !slot->destroyed) {
            slot->state = SlotState::Showing;
            slot->rewardHandler = std::move(onReward);
            // Counted when the show starts; RefuseShow takes it back if the ad does not appear.
            ++showsStarted_[size_t(slot->format)];
        }
    }
    if (slot->destroyed || state == SlotState::Showing || state == SlotState::Shown) {
        // An ad is shown once; showing it again (or after Destroy) does nothing.
        Log::Warning("[ads] " + std::string(AdFormatName(slot->format)) + " " +
                     MaskUnitId(slot->unitId) + " was already shown or destroyed");
        return;
    }
    // A slot that is still Loading or has Failed, for instance: the listener is told, and the
    // state stays as it is.
    if (state != SlotState::Loaded) {
        RaiseShowFailed(slot, {AdErrorCode::NotReady, "The ad has not finished loading."});
        return;
    }
    BeginShow(slot);
}

bool AdNetwork::CanShow(const AdSlot& slot) const {
    std::lock_guard lock(mutex_);
    return slot.state == SlotState::Loaded && !slot.destroyed;
}

int AdNetwork::ShowsStarted(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return showsStarted_[size_t(format)];
}

void AdNetwork::SetBannerVisible(const std::shared_ptr<AdSlot>& slot, bool visible) {
    if (slot->destroyed)
        return;
    {
        std::lock_guard lock(mutex_);
        slot->visible = visible;
    }
    // Runs outside the lock, with the new value already stored.
    BannerChanged(slot, BannerChange::Visibility);
}

void AdNetwork::SetBannerPosition(const std::shared_ptr<AdSlot>& slot, AdPosition position) {
    if (slot->destroyed)
        return;
    {
        std::lock_guard lock(mutex_);
        slot->position = position;
    }
    BannerChanged(slot, BannerChange::Position);
}

// The exchange lets one caller through, so SlotDestroyed runs once however often this is called.
// The flag is set before anything else, which also silences events still waiting in the queue.
void AdNetwork::Destroy(const std::shared_ptr<AdSlot>& slot) {
    if (slot->destroyed.exchange(true))
        return;
    {
        std::lock_guard lock(mutex_);
        slot->visible = false;
    }
    SlotDestroyed(slot);
}

void AdNetwork::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                         ConsentCallback onUpdated) {
    BeginConsentUpdate(parameters, std::move(onUpdated));
}

void AdNetwork::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    BeginConsentForm(std::move(onDismissed));
}

void AdNetwork::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    BeginPrivacyOptionsForm(std::move(onDismissed));
}

ConsentStatus AdNetwork::GetConsentStatus() const {
    std::lock_guard lock(mutex_);
    return consentStatus_;
}

PrivacyOptionsRequirementStatus AdNetwork::GetPrivacyOptionsRequirementStatus() const {
    std::lock_guard lock(mutex_);
    return privacyStatus_;
}

bool AdNetwork::CanRequestAds() const {
    std::lock_guard lock(mutex_);
    return consentStatus_ == ConsentStatus::Obtained ||
           consentStatus_ == ConsentStatus::NotRequired;
}

void AdNetwork::SetConsentStatuses(ConsentStatus consent, PrivacyOptionsRequirementStatus privacy) {
    std::lock_guard lock(mutex_);
    consentStatus_ = consent;
    privacyStatus_ = privacy;
}

std::vector<std::shared_ptr<AdSlot>> AdNetwork::Slots() const {
    std::vector<std::shared_ptr<AdSlot>> out;
    CopySlots(out);
    return out;
}

// Clears the vector before taking the lock, so slots it was the last to hold are freed outside it.
// A caller can reuse one vector and its capacity; the pointers handed out keep their slots alive.
void AdNetwork::CopySlots(std::vector<std::shared_ptr<AdSlot>>& out) const {
    out.clear();
    std::lock_guard lock(mutex_);
    for (auto& weak : slots_) {
        if (auto slot = weak.lock(); slot && !slot->destroyed)
            out.push_back(std::move(slot));
    }
}

// Copied under one lock, so the values belong to the same moment.
AdNetwork::SlotInfo AdNetwork::Info(const AdSlot& slot) const {
    std::lock_guard lock(mutex_);
    return {slot.state, slot.visible,         slot.position,
            slot.size,  slot.nonPersonalized, slot.loadCount};
}

// Only Showing moves on, so a repeated call changes nothing.
void AdNetwork::MarkShown(AdSlot& slot) {
    std::lock_guard lock(mutex_);
    if (slot.state == SlotState::Showing)
        slot.state = SlotState::Shown;
}

// Undoes what Show did: the slot is Loaded and can be shown again, and a count of 3 goes back to
// 2. Outside Showing it does nothing, so the count cannot drop twice for one show.
void AdNetwork::RefuseShow(AdSlot& slot) {
    std::lock_guard lock(mutex_);
    if (slot.state != SlotState::Showing)
        return;
    slot.state = SlotState::Loaded;
    --showsStarted_[size_t(slot.format)];
}

void AdNetwork::Deliver(Function<void()> work) {
    if (raiseOnMainThread_) {
        engine_.Executor().Post(std::move(work));
    } else {
        DeliverOffMain(std::move(work));
    }
}

// Off the main thread the event travels inside the closure. Otherwise it waits in a ring buffer
// and the posted closure captures only this.
void AdNetwork::DeliverToSlot(SlotEvent event) {
    if (!raiseOnMainThread_) {
        DeliverOffMain([event = std::move(event)]() mutable { RunEvent(event); });
        return;
    }
    // Queued and posted under one lock, so the k-th call posted runs the k-th event queued.
    std::lock_guard lock(eventsMutex_);
    // A full ring is unrolled into one twice as large: with 4 places and the head at 3, entries 3,
    // 0, 1, 2 move to 0 to 3 and the head returns to 0. The ring must start with at least one
    // place, since doubling zero gives no room.
    if (eventsCount_ == events_.size()) {
        std::vector<SlotEvent> bigger(events_.size() * 2);
        for (size_t i = 0; i < eventsCount_; ++i)
            bigger[i] = std::move(events_[(eventsHead_ + i) % events_.size()]);
        events_.swap(bigger);
        eventsHead_ = 0;
    }
    // The first free place after the queued events: head 3 and count 2 in 4 places give index 1.
    events_[(eventsHead_ + eventsCount_) % events_.size()] = std::move(event);
    ++eventsCount_;
    engine_.Executor().Post([this] { RunNextEvent(); });
}

void AdNetwork::RunNextEvent() {
    SlotEvent event;
    {
        std::lock_guard lock(eventsMutex_);
        if (eventsCount_ == 0)
            return;
        event = std::move(events_[eventsHead_]);
        // Leaves no reference in the ring, so a spent entry cannot keep its slot alive.
        events_[eventsHead_].slot = nullptr;
        eventsHead_ = (eventsHead_ + 1) % events_.size();
        --eventsCount_;
    }
    // Runs after the lock is released, because a listener may raise further events and
    // DeliverToSlot takes the same lock.
    RunEvent(event);
}

void AdNetwork::RunEvent(SlotEvent& event) {
    // The check runs where the event runs: a slot destroyed in between raises nothing.
    AdSlot& s = *event.slot;
    if (s.destroyed)
        return;
    using Kind = SlotEvent::Kind;
    switch (event.kind) {
        case Kind::LoadDone:
            if (s.format != AdFormat::Banner) {
                // A full-screen slot loads once: its callback is taken out before it runs.
                auto done = std::move(s.loadDone);
                // Cleared explicitly, since a move alone does not promise an empty callable.
                s.loadDone = nullptr;
                if (done)
                    done(std::move(event.error), event.withAd);
            } else if (event.error) {
                s.events.loadFailed.Raise(*event.error);
            } else {
                s.events.loaded.Raise();
            }
            break;
        case Kind::Opened:
            s.events.fullScreenOpened.Raise();
            break;
        case Kind::Closed:
            s.events.fullScreenClosed.Raise();
            break;
        case Kind::Impression:
            s.events.impressionRecorded.Raise();
            break;
        case Kind::Clicked:
            s.events.clicked.Raise();
            break;
        case Kind::ShowFailed:
            // The dereference depends on RaiseShowFailed having filled in the error.
            s.events.fullScreenFailed.Raise(*event.error);
            break;
        case Kind::Paid:
            s.events.paid.Raise(event.value);
            break;
        case Kind::Reward:
            // Unlike the load callback, the handler stays in place, so each Reward event calls it.
            if (s.rewardHandler)
                s.rewardHandler(event.reward);
            break;
    }
}

// Settles the state at once and reports it afterwards, so CanShow is already right when the
// listener runs. A result without an error but also without an ad counts as Failed.
void AdNetwork::CompleteLoad(const std::shared_ptr<AdSlot>& slot, std::optional<LoadAdError> error,
                             bool withAd) {
    {
        std::lock_guard lock(mutex_);
        if (slot->state != SlotState::Loading)
            return;  // reloaded or destroyed meanwhile
        slot->state = (error || !withAd) ? SlotState::Failed : SlotState::Loaded;
    }
    SlotEvent event(slot, SlotEvent::Kind::LoadDone);
    event.withAd = withAd;
    event.error = std::move(error);
    DeliverToSlot(std::move(event));
}

void AdNetwork::RaiseOpened(const std::shared_ptr<AdSlot>& slot) {
    DeliverToSlot(SlotEvent(slot, SlotEvent::Kind::Opened));
}

void AdNetwork::RaiseClosed(const std::shared_ptr<AdSlot>& slot) {
    // Marked before delivery, so a listener that calls Show again finds the ad used up.
    MarkShown(*slot);
    DeliverToSlot(SlotEvent(slot, SlotEvent::Kind::Closed));
}

void AdNetwork::RaiseImpression(const std::shared_ptr<AdSlot>& slot) {
    DeliverToSlot(SlotEvent(slot, SlotEvent::Kind::Impression));
}

void AdNetwork::RaiseClicked(const std::shared_ptr<AdSlot>& slot) {
    DeliverToSlot(SlotEvent(slot, SlotEvent::Kind::Clicked));
}

// Only reports; taking a slot from Showing back to Loaded is the work of RefuseShow.
void AdNetwork::RaiseShowFailed(const std::shared_ptr<AdSlot>& slot, const AdError& error) {
    SlotEvent event(slot, SlotEvent::Kind::ShowFailed);
    event.error = error;
    DeliverToSlot(std::move(event));
}

void AdNetwork::RaisePaid(const std::shared_ptr<AdSlot>& slot, const AdValue& value) {
    SlotEvent event(slot, SlotEvent::Kind::Paid);
    event.value = value;
    DeliverToSlot(std::move(event));
}

// Shares the queue with Closed, so on the main-thread path the two run in the order they were
// raised.
void AdNetwork::GrantReward(const std::shared_ptr<AdSlot>& slot, const Reward& reward) {
    SlotEvent event(slot, SlotEvent::Kind::Reward);
    event.reward = reward;
    DeliverToSlot(std::move(event));
}

}  // namespace Platform::Ads
