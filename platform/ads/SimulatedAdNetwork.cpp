/*
 * Plays an ad service inside the engine, with no real server behind it. Load and consent requests
 * wait out a simulated latency on worker_, and work that must touch the overlays returns through
 * mainQueue_. OnTweens drives it all: it moves the worker's clock, runs the queued work, ages the
 * overlay in presenting_, lets the scripted viewer press, and takes the next overlay from
 * waiting_. Taps, input events and the viewer all end in Press or Click. mutex_ guards slot fields
 * shared with the worker, mainMutex_ guards the queue.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace Platform::Ads {

namespace {

// The button texts are also their identifiers: Press compares them and input events carry them, so
// a changed text no longer matches events recorded with the old one.
constexpr const char* kClose = "Close";
constexpr const char* kConsent = "Consent";
constexpr const char* kDecline = "Do not consent";

bool IsRewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

const char* FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner ad";
        case AdFormat::Interstitial:
            return "Interstitial ad";
        case AdFormat::Rewarded:
            return "Rewarded ad";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial ad";
        case AdFormat::AppOpen:
            return "App open ad";
    }
    return "Ad";
}

// Amounts are in millionths of a currency unit, so 15000 is 0.015. They are used for formats that
// config_.paidMicros leaves out.
int64_t DefaultPaidMicros(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return 1000;
        case AdFormat::Interstitial:
            return 15000;
        case AdFormat::Rewarded:
            return 30000;
        case AdFormat::RewardedInterstitial:
            return 25000;
        case AdFormat::AppOpen:
            return 12000;
    }
    return 0;
}

}  // namespace

// Members are initialized in the order the class declares them, so config_ has to be declared
// before random_, which takes its seed from it.
SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, Options options)
    : AdNetwork(engine),
      config_(std::move(options.config)),
      consentStore_(options.consentStore ? std::move(options.consentStore)
                                         : std::make_unique<MemoryConsentStore>()),
      random_(config_.seed),
      worker_(options.lockstep, engine.GetLogger()) {
    // Room for the lists that run every frame, so the first ads of a session do not grow them.
    frameSlots_.reserve(16);
    mainQueue_.reserve(16);
    mainRunning_.reserve(16);
    waiting_.reserve(8);
    // Filled before any request can be made, because the initialization callback later gets a
    // reference to this very member.
    initializationStatus_.emplace().adapters["SimulatedAdNetwork"] = {
        InitializationStatus::State::Ready, "Simulated network ready."};
    viewer_ = config_.viewer;
    choice_ = consentStore_->Load();
    // choice_ changes when the player answers the form; this copy keeps what was stored at the
    // start.
    startingChoice_ = choice_;
    // Starts the clock at the present time, so the first OnTweens measures its step from here, and
    // the worker schedules from the same time.
    lastClock_ = engine.GetTimeState().unscaledTime;
    worker_.Advance(lastClock_);
    // The channel handler may outlive this object. It holds only a weak reference to self_, so an
    // event that comes after the network is gone finds nothing and is ignored.
    self_ = std::make_shared<SimulatedAdNetwork*>(this);
    engine.Events().SetChannelHandler(
        kAdInputChannel, [weak = std::weak_ptr<SimulatedAdNetwork*>(self_)](const std::string& p) {
            if (auto self = weak.lock())
                (*self)->OnInputEvent(p);
        });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Jobs on the worker capture `this`, so the worker is stopped before any member is destroyed.
    // OnShutdown stops it as well, so Stop has to bear a second call.
    worker_.Stop();
}

SimulatedAdNetwork& SimulatedAdNetwork::Install(Engine& engine, Options options) {
    auto network = std::make_unique<SimulatedAdNetwork>(engine, std::move(options));
    // The cast relies on AdNetwork::Install returning the object it was just given.
    return static_cast<SimulatedAdNetwork&>(AdNetwork::Install(engine, std::move(network)));
}

void SimulatedAdNetwork::OnShutdown() {
    worker_.Stop();
}

bool SimulatedAdNetwork::Online() const {
    return engine_.App().Reachability() != NetworkReachability::NotReachable;
}

// A debug region set by the last consent update overrides the configured one. Outside "eea" ads
// are personalized whatever the choice; inside it only Granted allows that, and no choice yet
// counts as a refusal.
bool SimulatedAdNetwork::Personalized() const {
    const std::string& region = debugRegion_.empty() ? config_.consentRegion : debugRegion_;
    return region != "eea" || choice_ == ConsentChoice::Granted;
}

// Work raised by a worker job runs at once, in step with that job; from other threads it is
// posted, so that it too runs on the worker.
void SimulatedAdNetwork::DeliverOffMain(Function<void()> work) {
    if (worker_.OnWorkerThread()) {
        work();
    } else {
        worker_.Post(std::move(work));
    }
}

// May be called from any thread; the work runs in OnTweens, when the queue is next taken.
void SimulatedAdNetwork::OnMainLoop(Function<void()> work) {
    std::lock_guard lock(mainMutex_);
    mainQueue_.push_back(std::move(work));
}

// --- initialization and loads -------------------------------------------------------------

void SimulatedAdNetwork::BeginInitialize(InitializationCallback onComplete) {
    if (!onComplete)
        return;
    // Initialization takes half the load latency: with latencySeconds at 1.0 the answer comes
    // after 0.5 s.
    worker_.Schedule(worker_.Now() + config_.latencySeconds * 0.5,
                     [this, cb = std::move(onComplete)]() mutable {
                         // The status is handed by reference: nothing is copied on the way.
                         Deliver([this, cb = std::move(cb)] { cb(initializationStatus_); });
                     });
}

std::optional<LoadAdError> SimulatedAdNetwork::Validate(const AdSlot& slot) const {
    if (config_.units.empty())
        return std::nullopt;  // no unit list: every unit serves
    auto it = config_.units.find(slot.unitId);
    if (it == config_.units.end()) {
        return LoadAdError{AdErrorCode::InvalidRequest, "Invalid request: unknown ad unit."};
    }
    // A known unit serves one format only, so a unit listed as a banner is refused when a rewarded
    // slot asks for it.
    if (it->second != slot.format) {
        return LoadAdError{AdErrorCode::InvalidRequest,
                           std::string("Invalid request: the ad unit does not serve ") +
                               AdFormatName(slot.format) + " ads."};
    }
    return std::nullopt;
}

LoadAdError SimulatedAdNetwork::DrawOutcome(bool& filled) {
    const float r = random_.Value();
    filled = false;
    if (r < config_.errorRate)
        return {AdErrorCode::Internal, "Internal error."};
    // The rest of the range splits by the fill rate.
    const double rest = (r - config_.errorRate) / std::max(1e-9, 1.0 - config_.errorRate);
    if (rest >= config_.fillRate)
        return {AdErrorCode::NoFill, "No fill."};
    filled = true;
    return {};
}

void SimulatedAdNetwork::BeginLoad(const std::shared_ptr<AdSlot>& slot, const AdRequest&) {
    // What the request looks like is decided now, on the main loop; the outcome on the worker.
    std::optional<LoadAdError> invalid = Validate(*slot);
    // A bad unit is reported even when the device is offline, since the network error is set only
    // if nothing else was wrong.
    if (!invalid && !Online()) {
        invalid = LoadAdError{AdErrorCode::Network, "Network error: the device is offline."};
    }
    // Fixed when the load starts: a consent choice made during the latency applies from the next
    // load on.
    const bool personalized = Personalized();
    worker_.Schedule(worker_.Now() + config_.latencySeconds, [this, slot, invalid, personalized] {
        {
            std::lock_guard lock(mutex_);
            slot->nonPersonalized = !personalized;
        }
        // A refused request makes no random draw, so it does not shift the outcomes of the loads
        // after it.
        if (invalid)
            return CompleteLoad(slot, invalid);
        bool filled = false;
        LoadAdError error = DrawOutcome(filled);
        CompleteLoad(slot, filled ? std::nullopt : std::optional<LoadAdError>(error));
    });
}

// --- full-screen presentation --------------------------------------------------------------

void SimulatedAdNetwork::BeginShow(const std::shared_ptr<AdSlot>& slot) {
    // Only full-screen ads exclude one another, and a waiting one counts as busy too. Behind a
    // consent form or the inspector an ad simply waits its turn.
    const bool busy = (presenting_ && presenting_->kind == AdOverlay::Kind::FullScreenAd) ||
                      std::any_of(waiting_.begin(), waiting_.end(), [](const Presentation& p) {
                          return p.kind == AdOverlay::Kind::FullScreenAd;
                      });
    if (busy) {
        RefuseShow(*slot);  // still unshown: it may be shown later
        RaiseShowFailed(slot, {AdErrorCode::AlreadyShowing, "Another ad is already showing."});
        return;
    }
    Presentation p{AdOverlay::Kind::FullScreenAd, slot, nullptr, nullptr};
    // Showing only queues the ad; OnTweens presents it once no overlay is up, so the opened event
    // comes no earlier than that.
    waiting_.push_back(std::move(p));
}

void SimulatedAdNetwork::Present(Presentation presentation) {
    presenting_ = std::move(presentation);
    if (presenting_->kind != AdOverlay::Kind::FullScreenAd)
        return;
    // A copy of the pointer, so the slot stays alive through all three events even if a handler
    // ends the presentation.
    const auto slot = presenting_->slot;
    // The ad's screen covers the application, which goes to the background until it closes.
    engine_.App().SetPaused(true);
    RaiseOpened(slot);
    RaiseImpression(slot);
    RaisePaid(slot, PaidValue(slot->format));
}

AdValue SimulatedAdNetwork::PaidValue(AdFormat format) const {
    auto it = config_.paidMicros.find(format);
    AdValue value;
    value.currencyCode = config_.currencyCode;
    value.value = it == config_.paidMicros.end() ? DefaultPaidMicros(format) : it->second;
    return value;
}

void SimulatedAdNetwork::AdvancePresentation(double dt) {
    if (!presenting_)
        return;
    // Time is counted for every kind of overlay, because RunViewer also times the consent form and
    // the inspector by it.
    presenting_->elapsed += dt;
    if (presenting_->kind != AdOverlay::Kind::FullScreenAd)
        return;
    const auto& slot = presenting_->slot;
    // The reward depends on the time watched, not on closing, so an ad closed before
    // rewardWatchSeconds grants none. The flag is set before the grant and keeps later frames from
    // granting again.
    if (IsRewarded(slot->format) && !presenting_->rewarded &&
        presenting_->elapsed >= config_.rewardWatchSeconds) {
        presenting_->rewarded = true;
        GrantReward(slot, config_.reward);
    }
}

// Presses buttons in place of a player. With no viewer set, or with Ignore, the overlay stays
// until real input closes it.
void SimulatedAdNetwork::RunViewer() {
    if (!presenting_ || !viewer_ || *viewer_ == ViewerBehaviour::Ignore)
        return;
    const bool watch = *viewer_ == ViewerBehaviour::Watch;
    const double t = presenting_->elapsed;
    switch (presenting_->kind) {
        case AdOverlay::Kind::FullScreenAd: {
            const bool rewarded = IsRewarded(presenting_->slot->format);
            const double watchFor =
                rewarded ? config_.rewardWatchSeconds + 0.5 : config_.interstitialWatchSeconds;
            // A watching viewer stays until the ad is done, but not less than the close button's
            // delay, as Press refuses a disabled button. With a reward time of 5 s and a delay of
            // 2 s, it closes a rewarded ad at 5.5 s; a viewer that does not watch closes it at 2
            // s.
            const double until = watch ? std::max(watchFor, config_.closeButtonDelaySeconds)
                                       : config_.closeButtonDelaySeconds;
            if (t >= until)
                Press(kClose);
            break;
        }
        case AdOverlay::Kind::ConsentForm:
            if (t >= config_.consentReadSeconds)
                Press(watch ? kConsent : kDecline);
            break;
        case AdOverlay::Kind::Inspector:
            // A viewer that does not watch closes the inspector the first time it is asked, since
            // the elapsed time is at least zero.
            if (t >= (watch ? config_.consentReadSeconds : 0.0))
                Press(kClose);
            break;
    }
}

bool SimulatedAdNetwork::Press(const std::string& label) {
    // presenting_ has to be tested first, because ButtonEnabled reads it unchecked. A late press
    // or an unknown label ends here with false.
    if (!presenting_ || !ButtonEnabled(label))
        return false;
    if (label == kConsent) {
        Dismiss(ConsentChoice::Granted);
    } else if (label == kDecline) {
        Dismiss(ConsentChoice::Denied);
    } else {
        Dismiss(std::nullopt);
    }
    return true;
}

void SimulatedAdNetwork::Dismiss(std::optional<ConsentChoice> choice) {
    // The overlay is moved out and cleared before any event or callback, so code called from here
    // already finds the screen free.
    Presentation p = std::move(*presenting_);
    presenting_.reset();
    switch (p.kind) {
        case AdOverlay::Kind::FullScreenAd:
            // The application resumes before the closed event, so handlers run with the game no
            // longer paused.
            engine_.App().SetPaused(false);
            RaiseClosed(p.slot);
            break;
        case AdOverlay::Kind::ConsentForm:
            if (choice) {
                choice_ = choice;
                consentStore_->Save(*choice);
            }
            // Only the consent status changes; the privacy options requirement is written back as
            // it was.
            SetConsentStatuses(ConsentStatus::Obtained, GetPrivacyOptionsRequirementStatus());
            Deliver([cb = std::move(p.consentDone)] {
                if (cb)
                    cb(std::nullopt);
            });
            break;
        case AdOverlay::Kind::Inspector:
            Deliver([cb = std::move(p.inspectorDone)] {
                if (cb)
                    cb(std::nullopt);
            });
            break;
    }
}

// --- consent and inspector ------------------------------------------------------------------

void SimulatedAdNetwork::BeginConsentUpdate(const ConsentRequestParameters& parameters,
                                            ConsentCallback onUpdated) {
    // An update without debug settings clears a region that an earlier one set. Personalized reads
    // this too, so it also affects later loads.
    debugRegion_ = parameters.debugSettings ? parameters.debugSettings->geography : "";
    const std::string region = debugRegion_.empty() ? config_.consentRegion : debugRegion_;
    // These values are read on the main loop and captured, so the worker job does not touch
    // choice_ or debugRegion_ while the main loop may change them.
    const bool online = Online();
    const bool chosen = choice_.has_value();
    worker_.Schedule(worker_.Now() + config_.latencySeconds, [this, region, online, chosen,
                                                              cb = std::move(onUpdated)]() mutable {
        std::optional<FormError> error;
        // Offline, both statuses stay as they were and only the error is reported.
        if (!online) {
            error = FormError{2,
                              "Network error: consent information could "
                              "not be updated while offline."};
        } else if (region == "eea") {
            // Within the region a stored choice makes the status Obtained, so no form is due, yet
            // the privacy options stay required so that the choice can be changed.
            SetConsentStatuses(chosen ? ConsentStatus::Obtained : ConsentStatus::Required,
                               PrivacyOptionsRequirementStatus::Required);
        } else {
            SetConsentStatuses(ConsentStatus::NotRequired,
                               PrivacyOptionsRequirementStatus::NotRequired);
        }
        if (cb)
            Deliver([cb = std::move(cb), error] { cb(error); });
    });
}

void SimulatedAdNetwork::BeginConsentForm(ConsentCallback onDismissed) {
    // Obtained and NotRequired are answered without an error, Unknown with one; only Required goes
    // on to the form.
    if (GetConsentStatus() != ConsentStatus::Required) {
        // Nothing to ask (or the information was never updated): answer at once.
        std::optional<FormError> error;
        if (GetConsentStatus() == ConsentStatus::Unknown) {
            error = FormError{1, "Consent information has not been updated."};
        }
        if (onDismissed)
            Deliver([cb = std::move(onDismissed), error] { cb(error); });
        return;
    }
    LoadAndPresentConsentForm(std::move(onDismissed));
}

void SimulatedAdNetwork::BeginPrivacyOptionsForm(ConsentCallback onDismissed) {
    LoadAndPresentConsentForm(std::move(onDismissed));
}

void SimulatedAdNetwork::LoadAndPresentConsentForm(ConsentCallback onDismissed) {
    // Connectivity is judged when the form is asked for, not after the latency.
    const bool online = Online();
    worker_.Schedule(
        worker_.Now() + config_.latencySeconds * 0.5,
        [this, online, cb = std::move(onDismissed)]() mutable {
            if (!online) {
                FormError error{2,
                                "Network error: the consent form could not be "
                                "loaded while offline."};
                if (cb)
                    Deliver([cb = std::move(cb), error] { cb(error); });
                return;
            }
            // waiting_ has no lock and belongs to the main loop, so the worker sends the new entry
            // there instead of adding it itself.
            OnMainLoop([this, cb = std::move(cb)]() mutable {
                waiting_.push_back({AdOverlay::Kind::ConsentForm, nullptr, std::move(cb), nullptr});
            });
        });
}

void SimulatedAdNetwork::BeginInspector(InspectorClosedCallback onClosed) {
    if (!Online()) {
        AdInspectorError error{AdErrorCode::Network,
                               "The ad inspector needs a network connection."};
        if (onClosed)
            Deliver([cb = std::move(onClosed), error] { cb(error); });
        return;
    }
    // There is no latency here: the inspector joins the queue at once and opens when OnTweens
    // finds the screen free.
    waiting_.push_back({AdOverlay::Kind::Inspector, nullptr, nullptr, std::move(onClosed)});
}

// --- the frame ------------------------------------------------------------------------------

void SimulatedAdNetwork::OnTweens(float, float) {
    // Unscaled time keeps ads and their latencies running while the game's time scale is zero.
    const double now = engine_.GetTimeState().unscaledTime;
    const double dt = now - lastClock_;
    lastClock_ = now;
    // The clock moves before the queue is taken, so what due jobs have queued by then still runs
    // in this frame.
    worker_.Advance(now);
    // Both lists keep their room from frame to frame (a call from the work below gets an
    // empty list of its own).
    std::vector<Function<void()>> work = std::move(mainRunning_);
    {
        // The lock covers only the swap. The work runs without it and may call OnMainLoop freely;
        // what it adds waits for the next frame.
        std::lock_guard lock(mainMutex_);
        work.swap(mainQueue_);
    }
    for (auto& w : work)
        w();
    work.clear();
    mainRunning_ = std::move(work);
    // Time is counted before the viewer acts, so a long frame that passes both the reward time and
    // the closing time still grants the reward first.
    AdvancePresentation(dt);
    RunViewer();
    // At most one overlay is taken per frame, oldest first; one that was closed earlier in this
    // frame can be followed at once.
    if (!presenting_ && !waiting_.empty()) {
        Presentation next = std::move(waiting_.front());
        // The entry leaves the queue before Present raises its events, so handlers may queue more
        // without disturbing it.
        waiting_.erase(waiting_.begin());
        // A full-screen ad destroyed while it waited is dropped.
        if (next.kind != AdOverlay::Kind::FullScreenAd || !next.slot->destroyed) {
            Present(std::move(next));
        }
    }
    CountBannerImpressions();
}

void SimulatedAdNetwork::CountBannerImpressions() {
    // Every frame: the list's room is kept between frames (a call from a callback below gets
    // an empty one of its own).
    std::vector<std::shared_ptr<AdSlot>> slots = std::move(frameSlots_);
    // The loop runs over a copy of the slot list, so handlers may create or destroy ads while it
    // goes on.
    CopySlots(slots);
    for (const auto& slot : slots) {
        if (slot->format != AdFormat::Banner)
            continue;
        {
            // Test and mark happen under one lock, so the worker cannot change the slot in
            // between. The lock ends before the events are raised, leaving handlers free to call
            // back into the network. A banner loaded while hidden is counted only once it is
            // shown.
            std::lock_guard lock(mutex_);
            if (!slot->visible || slot->state != SlotState::Loaded || slot->impressionCounted) {
                continue;
            }
            slot->impressionCounted = true;
        }
        RaiseImpression(slot);
        RaisePaid(slot, PaidValue(AdFormat::Banner));
    }
    // Clearing drops the references, so the kept list does not hold dead slots alive; its capacity
    // stays.
    slots.clear();
    frameSlots_ = std::move(slots);
}

// --- what is on screen ----------------------------------------------------------------------

void SimulatedAdNetwork::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Converts a banner's size to pixels by treating the screen as 360 units high, with the origin at
// the top left. At 1280x720 the density is 2, so a 320x50 banner is 640x100 and, at Bottom, sits
// at x 320, y 620.
AdRect SimulatedAdNetwork::BannerRect(AdSize size, AdPosition position) const {
    const float density = float(height_) / 360.0f;
    const float w = float(size.width) * density, h = float(size.height) * density;
    const float W = float(width_), H = float(height_);
    switch (position) {
        case AdPosition::Top:
            return {(W - w) / 2, 0, w, h};
        case AdPosition::Bottom:
            return {(W - w) / 2, H - h, w, h};
        case AdPosition::TopLeft:
            return {0, 0, w, h};
        case AdPosition::TopRight:
            return {W - w, 0, w, h};
        case AdPosition::BottomLeft:
            return {0, H - h, w, h};
        case AdPosition::BottomRight:
            return {W - w, H - h, w, h};
        case AdPosition::Center:
            return {(W - w) / 2, (H - h) / 2, w, h};
    }
    return {0, 0, w, h};
}

AdRect SimulatedAdNetwork::CloseButtonRect(const AdRect& panel) const {
    // A square in the panel's top right corner.
    const float side = float(height_) * 0.08f, margin = float(height_) * 0.02f;
    return {panel.x + panel.width - side - margin, panel.y + margin, side, side};
}

// Needs an overlay in presenting_. The labels here have to match those in BuildOverlay: a button
// added only there would be drawn but refuse every press.
bool SimulatedAdNetwork::ButtonEnabled(std::string_view label) const {
    // The buttons BuildOverlay puts on the overlay, without building its texts.
    switch (presenting_->kind) {
        case AdOverlay::Kind::FullScreenAd:
            return label == kClose && CloseEnabled();
        case AdOverlay::Kind::ConsentForm:
            return label == kConsent || label == kDecline;
        case AdOverlay::Kind::Inspector:
            return label == kClose;
    }
    return false;
}

bool SimulatedAdNetwork::CloseEnabled() const {
    return presenting_->elapsed >= config_.closeButtonDelaySeconds;
}

AdOverlay SimulatedAdNetwork::BuildOverlay() const {
    AdOverlay o;
    o.kind = presenting_->kind;
    const float W = float(width_), H = float(height_);
    if (o.kind == AdOverlay::Kind::FullScreenAd) {
        o.panel = {0, 0, W, H};
        const AdSlot& slot = *presenting_->slot;
        o.format = slot.format;
        o.title = std::string(FormatTitle(slot.format)) + " (simulated)";
        o.lines.push_back("Unit " + MaskUnitId(slot.unitId));
        const double t = presenting_->elapsed;
        if (IsRewarded(slot.format)) {
            o.showsProgress = true;
            // The countdown rounds up: with 5 s to watch and 3.2 s gone, 1.8 s are left and the
            // line reads "Reward in 2 s", with the bar at 0.64.
            const double left = std::max(0.0, config_.rewardWatchSeconds - t);
            // A watch time of zero would divide by zero, so the bar is shown full instead.
            o.progress = config_.rewardWatchSeconds > 0
                             ? float(std::min(1.0, t / config_.rewardWatchSeconds))
                             : 1.0f;
            o.lines.push_back(presenting_->rewarded
                                  ? "Reward granted"
                                  : "Reward in " + std::to_string(int(std::ceil(left))) + " s");
        }
        o.buttons.push_back({kClose, CloseButtonRect(o.panel), CloseEnabled()});
    } else if (o.kind == AdOverlay::Kind::ConsentForm) {
        o.panel = {W * 0.2f, H * 0.15f, W * 0.6f, H * 0.7f};
        o.title = "Your privacy";
        o.lines = {"We and our partners use data to show you personalized ads.",
                   "You can choose to see only non-personalized ads.",
                   "You can change your choice at any time in the settings."};
        // At 1280 wide each button is 320 wide; Consent ends at 614.4 and the other starts at
        // 665.6, leaving a gap of 4% of the width around the middle.
        const float bw = W * 0.25f, bh = H * 0.1f, y = H * 0.7f;
        o.buttons.push_back({kConsent, {W * 0.5f - bw - W * 0.02f, y, bw, bh}, true});
        o.buttons.push_back({kDecline, {W * 0.5f + W * 0.02f, y, bw, bh}, true});
    } else {
        o.panel = {W * 0.1f, H * 0.05f, W * 0.8f, H * 0.9f};
        o.title = "Ad inspector";
        // The list is built from the slots as they are at this call, so an open inspector follows
        // loads and visibility changes.
        for (const auto& slot : Slots()) {
            SlotInfo info = Info(*slot);
            std::string line = std::string(AdFormatName(slot->format)) + "  " +
                               MaskUnitId(slot->unitId) + "  " + SlotStateName(info.state);
            if (slot->format == AdFormat::Banner)
                line += info.visible ? "  shown" : "  hidden";
            line += info.nonPersonalized ? "  non-personalized" : "  personalized";
            line += "  loads " + std::to_string(info.loadCount);
            o.lines.push_back(std::move(line));
        }
        if (o.lines.empty())
            o.lines.push_back("No ad slots.");
        o.buttons.push_back({kClose, CloseButtonRect(o.panel), true});
    }
    return o;
}

// Builds the picture anew from the current state on each call. Hidden or unloaded banners are left
// out, and since Tap tests against this same picture, they cannot be hit.
AdScreen SimulatedAdNetwork::Screen() const {
    AdScreen screen;
    screen.width = width_;
    screen.height = height_;
    for (const auto& slot : Slots()) {
        if (slot->format != AdFormat::Banner)
            continue;
        SlotInfo info = Info(*slot);
        if (!info.visible || info.state != SlotState::Loaded)
            continue;
        BannerDrawing b;
        b.slotId = slot->id;
        b.size = info.size;
        b.position = info.position;
        b.rect = BannerRect(info.size, info.position);
        b.caption =
            "Ad " + std::to_string(info.size.width) + "x" + std::to_string(info.size.height);
        b.nonPersonalized = info.nonPersonalized;
        screen.banners.push_back(std::move(b));
    }
    if (presenting_)
        screen.overlay = BuildOverlay();
    return screen;
}

bool SimulatedAdNetwork::Tap(float x, float y) {
    const AdHit hit = Screen().HitTest(x, y);
    Apply(hit);
    // Reports what the hit test found, not whether Apply did anything, so a press can be taken
    // without any effect.
    return hit.Taken();
}

bool SimulatedAdNetwork::Click(uint64_t slotId) {
    if (presenting_)
        return false;  // the overlay covers the banners
    // The slot id may come from an input event, so it is checked against the banners drawn now;
    // one that is hidden or gone gives false.
    for (const BannerDrawing& b : Screen().banners) {
        if (b.slotId != slotId)
            continue;
        for (const auto& slot : Slots()) {
            if (slot->id == slotId) {
                RaiseClicked(slot);
                return true;
            }
        }
    }
    return false;
}

bool SimulatedAdNetwork::Apply(const AdHit& hit) {
    switch (hit.kind) {
        case AdHit::Kind::Button:
            return Press(hit.button);
        case AdHit::Kind::Banner:
            return Click(hit.slotId);
        case AdHit::Kind::Covered:
        case AdHit::Kind::None:
            break;
    }
    return false;
}

void SimulatedAdNetwork::OnInputEvent(const std::string& payload) {
    // With exceptions turned off, malformed text gives a discarded value that is not an object,
    // and so ends in the error branch below.
    const auto j = nlohmann::json::parse(payload, nullptr, false);
    AdHit hit;
    // "press" wins when both keys are given. A click has to be an unsigned number, so -3 or 2.5 is
    // refused.
    if (j.is_object() && j.contains("press") && j["press"].is_string()) {
        hit.kind = AdHit::Kind::Button;
        hit.button = j["press"].get<std::string>();
    } else if (j.is_object() && j.contains("click") && j["click"].is_number_unsigned()) {
        hit.kind = AdHit::Kind::Banner;
        hit.slotId = j["click"].get<uint64_t>();
    } else {
        // Only the first 80 characters are quoted, which keeps a huge payload out of the log.
        Log::Error("[ads] input event " + payload.substr(0, 80) +
                   ": must be {\"press\": label} or {\"click\": slot id}; ignored");
        return;
    }
    // A press that finds nothing (the overlay closed meanwhile) is normal for a late tap.
    Apply(hit);
}

}  // namespace Platform::Ads
