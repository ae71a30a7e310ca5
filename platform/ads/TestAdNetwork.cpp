/*
 * Plays the network's side by hand. The overridden Begin methods log the call, count some kinds of
 * it, and park the slot or callback; the public methods later pick up what was parked and pass the
 * test's answer on through the base class. Loading slots wait in a list, but only one slot can be
 * showing and one callback of each kind can wait, so a newer request replaces the older one.
 */
#include "platform/ads/TestAdNetwork.h"

#include <algorithm>

namespace Platform::Ads {

TestAdNetwork& TestAdNetwork::Install(Engine& engine) {
    // The downcast relies on the base Install returning the same object it was handed, which is
    // created here as a TestAdNetwork.
    return static_cast<TestAdNetwork&>(
        AdNetwork::Install(engine, std::make_unique<TestAdNetwork>(engine)));
}

void TestAdNetwork::Record(const std::string& verb, const AdSlot& slot) {
    calls_.push_back(verb + " " + AdFormatName(slot.format));
}

int TestAdNetwork::LoadRequests(AdFormat format) const {
    // A plain find, because operator[] would insert an entry and does not work on a const map; a
    // format without requests counts as 0.
    auto it = loadRequests_.find(format);
    return it == loadRequests_.end() ? 0 : it->second;
}

int TestAdNetwork::ShowRequests(AdFormat format) const {
    auto it = showRequests_.find(format);
    return it == showRequests_.end() ? 0 : it->second;
}

std::shared_ptr<AdSlot> TestAdNetwork::PendingLoad(AdFormat format) const {
    // Searches from the back so that the newest request wins: with banner loads A then B pending,
    // B is returned until it stops loading, then A. The list is pruned only when another load
    // begins, so stale slots are filtered here too.
    for (auto it = loading_.rbegin(); it != loading_.rend(); ++it) {
        const auto& slot = *it;
        if (slot->format == format && !slot->destroyed && Info(*slot).state == SlotState::Loading) {
            return slot;
        }
    }
    return nullptr;
}

bool TestAdNetwork::CompleteLoad(AdFormat format) {
    auto slot = PendingLoad(format);
    // Calls the base class overload, which the header brings in with a using declaration; the
    // one-argument version would otherwise hide it.
    if (slot)
        CompleteLoad(slot, std::nullopt);
    return bool(slot);
}

bool TestAdNetwork::FailLoad(AdFormat format, const std::string& message) {
    auto slot = PendingLoad(format);
    if (slot)
        CompleteLoad(slot, LoadAdError{AdErrorCode::NoFill, message, "ads.test"});
    return bool(slot);
}

bool TestAdNetwork::CompleteLoadWithoutAd(AdFormat format) {
    auto slot = PendingLoad(format);
    if (slot)
        CompleteLoad(slot, std::nullopt, false);
    return bool(slot);
}

bool TestAdNetwork::Open() {
    if (showing_)
        RaiseOpened(showing_);
    return bool(showing_);
}

bool TestAdNetwork::Impression() {
    if (showing_)
        RaiseImpression(showing_);
    return bool(showing_);
}

bool TestAdNetwork::Click() {
    if (showing_)
        RaiseClicked(showing_);
    return bool(showing_);
}

bool TestAdNetwork::Paid(const AdValue& value) {
    if (showing_)
        RaisePaid(showing_, value);
    return bool(showing_);
}

bool TestAdNetwork::Reward(double amount, const std::string& type) {
    // Ads::Reward has to be qualified, since plain Reward names this method inside the class.
    if (showing_)
        GrantReward(showing_, Ads::Reward{amount, type});
    return bool(showing_);
}

bool TestAdNetwork::FailShow(const std::string& message) {
    if (showing_)
        RaiseShowFailed(showing_, {AdErrorCode::Internal, message, "ads.test"});
    return bool(showing_);
}

bool TestAdNetwork::Close() {
    if (!showing_)
        return false;
    // The slot is taken out before the closed event goes out. A handler that shows the next ad at
    // once sets showing_ anew, and clearing it afterwards would lose that ad. The local pointer
    // keeps the slot alive meanwhile.
    auto slot = std::move(showing_);
    showing_.reset();
    RaiseClosed(slot);
    return true;
}

void TestAdNetwork::CompleteInitialize(std::optional<InitializationStatus> status) {
    if (!initCallback_)
        return;
    // The member is emptied before delivery, so a callback that starts the same step again can
    // park a new one without it being wiped. A move alone need not leave it empty, hence the
    // explicit null. The other answering methods follow the same pattern.
    auto cb = std::move(initCallback_);
    initCallback_ = nullptr;
    Deliver([cb = std::move(cb), status] { cb(status); });
}

void TestAdNetwork::CompleteConsentUpdate(ConsentStatus consent,
                                          PrivacyOptionsRequirementStatus privacy,
                                          std::optional<FormError> error) {
    // Statuses change before the callback is delivered, so the game reads the new ones inside it.
    // They are set even when no update is waiting; with an error they stay as they were.
    if (!error)
        SetConsentStatuses(consent, privacy);
    if (!consentCallback_)
        return;
    auto cb = std::move(consentCallback_);
    consentCallback_ = nullptr;
    Deliver([cb = std::move(cb), error] { cb(error); });
}

void TestAdNetwork::DismissConsentForm(std::optional<FormError> error) {
    // Serves both the consent form and the privacy options form, which share formCallback_.
    // Success changes the consent status and passes the current privacy requirement back in as it
    // is.
    if (!error)
        SetConsentStatuses(ConsentStatus::Obtained, GetPrivacyOptionsRequirementStatus());
    if (!formCallback_)
        return;
    auto cb = std::move(formCallback_);
    formCallback_ = nullptr;
    Deliver([cb = std::move(cb), error] { cb(error); });
}

void TestAdNetwork::CloseInspector(std::optional<AdInspectorError> error) {
    if (!inspectorCallback_)
        return;
    auto cb = std::move(inspectorCallback_);
    inspectorCallback_ = nullptr;
    Deliver([cb = std::move(cb), error] { cb(error); });
}

void TestAdNetwork::BeginInitialize(InitializationCallback onComplete) {
    calls_.push_back("initialize");
    initCallback_ = std::move(onComplete);
}

void TestAdNetwork::BeginLoad(const std::shared_ptr<AdSlot>& slot, const AdRequest&) {
    Record("load", *slot);
    ++loadRequests_[slot->format];
    std::erase_if(loading_, [this](const std::shared_ptr<AdSlot>& s) {
        return s->destroyed || Info(*s).state != SlotState::Loading;
    });
    // A slot already listed is not added twice and keeps its earlier place in the order
    // PendingLoad searches.
    if (std::find(loading_.begin(), loading_.end(), slot) == loading_.end()) {
        loading_.push_back(slot);
    }
}

void TestAdNetwork::BeginShow(const std::shared_ptr<AdSlot>& slot) {
    Record("show", *slot);
    ++showRequests_[slot->format];
    showing_ = slot;
}

void TestAdNetwork::BannerChanged(const std::shared_ptr<AdSlot>& slot, BannerChange what) {
    // The argument tells only which property changed; the logged value comes from the slot's
    // current info, with the position as its enum number.
    AdNetwork::SlotInfo info = Info(*slot);
    if (what == BannerChange::Visibility) {
        calls_.push_back(std::string(info.visible ? "show" : "hide") + " banner");
    } else {
        calls_.push_back("position banner " + std::to_string(int(info.position)));
    }
}

void TestAdNetwork::SlotDestroyed(const std::shared_ptr<AdSlot>& slot) {
    Record("destroy", *slot);
    // Without this the shared pointer would keep a destroyed ad showing, and Open or Close would
    // still act on it.
    if (showing_ == slot)
        showing_.reset();
}

void TestAdNetwork::BeginInspector(InspectorClosedCallback onClosed) {
    calls_.push_back("inspector");
    inspectorCallback_ = std::move(onClosed);
}

void TestAdNetwork::BeginConsentUpdate(const ConsentRequestParameters& parameters,
                                       ConsentCallback onUpdated) {
    calls_.push_back("consent update");
    ++consentUpdates_;
    consentParameters_ = parameters;
    consentCallback_ = std::move(onUpdated);
}

void TestAdNetwork::BeginConsentForm(ConsentCallback onDismissed) {
    calls_.push_back("consent form");
    formCallback_ = std::move(onDismissed);
}

void TestAdNetwork::BeginPrivacyOptionsForm(ConsentCallback onDismissed) {
    calls_.push_back("privacy options form");
    formCallback_ = std::move(onDismissed);
}

}  // namespace Platform::Ads
