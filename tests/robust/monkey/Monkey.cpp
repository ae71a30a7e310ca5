/*
 * Plays a seeded stream of random events on a world and checks the game's rules after each one.
 * Run asks Player for one event at a time. Player picks a kind by weight, applies it through the
 * engine or the ad double and steps the frames that let it take effect. Run then takes a Snapshot
 * of cash and ownership flags and has CheckInvariants compare it with the previous one, so a
 * violation is pinned to a single event. The first violation ends the run with the latest event
 * descriptions attached.
 */
#include "monkey/Monkey.h"

#include <deque>
#include <sstream>

#include "game/state/GlobalManager.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Monkey {

using Global::GlobalManager;
using Platform::InputEvent;
using Platform::Key;
using Platform::Ads::AdFormat;

namespace {

// Strips the "Vehicle" prefix (7 characters) and an optional "Upgraded" suffix (8), and accepts
// the key only if what remains is all digits. "Vehicle12Upgraded" leaves "12" and passes;
// "VehicleUpgraded" leaves nothing and is refused.
bool IsOwnershipKey(const std::string& key) {
    if (key == "UnlockPaintsButton")
        return true;
    if (!key.starts_with("Vehicle"))
        return false;
    std::string rest = key.substr(7);
    if (rest.ends_with("Upgraded"))
        rest.resize(rest.size() - 8);
    return !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
}

// The vehicle index of a "Vehicle<i>" key, or -1.
int VehicleIndex(const std::string& key) {
    // The ownership check comes before stoi so that only digits reach it; stoi throws on text with
    // no number. Upgrade keys give -1, which keeps an upgrade from counting as a purchase.
    if (!key.starts_with("Vehicle") || key.ends_with("Upgraded") || !IsOwnershipKey(key))
        return -1;
    return std::stoi(key.substr(7));
}

// Every random choice is drawn from random_, so a seed replays the same events as long as the
// world responds the same way. Adding, removing or reordering a draw changes what existing seeds
// play.
class Player {
public:
    Player(MonkeyWorld& world, uint64_t seed) : world_(world), random_(seed) {}

    // One random event; returns its description.
    std::string Act() {
        // The thresholds are cumulative, so each kind's share is the gap to the one before: press
        // 30, drive 20, pause 8, focus 5, network 5, ad 20, time scale 5, wait 7. A roll of 57,
        // for example, is a pause.
        const int roll = Between(0, 100);
        if (roll < 30)
            return Press();
        if (roll < 50)
            return Drive();
        if (roll < 58)
            return Pause();
        if (roll < 63)
            return LoseFocus();
        if (roll < 68)
            return Network();
        if (roll < 88)
            return AdEvent();
        if (roll < 93)
            return TimeScale();
        return Wait();
    }

private:
    // The distribution includes both ends, hence the -1. The range must not be empty: lo has to be
    // below hiExclusive.
    int Between(int lo, int hiExclusive) {
        return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(random_);
    }
    Platform::Engine& E() { return world_.GetEngine(); }
    void Frames(int n) { E().StepFrames(n); }

    std::string Press() {
        auto buttons = world_.PressableButtons();
        // With nothing to press the event becomes a wait, and is described and tallied as one.
        if (buttons.empty())
            return Wait();
        Platform::Button* b = buttons[size_t(Between(0, int(buttons.size())))];
        auto* rect = b->GetComponent<Platform::RectTransform>();
        if (!rect)
            return Wait();
        // The path is copied before the tap, because the press may change or remove the button.
        const std::string name = b->GetSceneObject().Path();
        Platform::UISystem::Of(E()).Events().Tap(Platform::UIEventSystem::ScreenPointOf(*rect));
        Frames(1);
        return "press " + name;
    }
    std::string Drive() {
        static const Key keys[] = {Key::W, Key::S, Key::A, Key::D, Key::Space, Key::LeftShift};
        const Key key = keys[Between(0, 6)];
        // Presses and releases are drawn independently, so a key can stay down over many events or
        // be released without having been pressed.
        const bool down = Between(0, 2) == 0;
        E().Events().Post(InputEvent::KeyEvent(key, down));
        Frames(Between(1, 10));
        return std::string("key ") + std::to_string(int(key)) + (down ? " down" : " up");
    }
    std::string Pause() {
        // Only one half of a pause is posted, so other kinds of event can land between a pause and
        // its resume.
        const bool paused = Between(0, 2) == 0;
        E().Events().Post(InputEvent::PauseEvent(paused));
        Frames(1);
        return paused ? "pause" : "resume";
    }
    // The player switches away and back: a pause of a few frames, then the resume.
    std::string LoseFocus() {
        E().Events().Post(InputEvent::PauseEvent(true));
        Frames(Between(1, 30));
        E().Events().Post(InputEvent::PauseEvent(false));
        Frames(1);
        return "focus lost and back";
    }
    std::string Network() {
        const int r = Between(0, 3);
        E().App().SetDeviceReachability(Platform::NetworkReachability(r));
        Frames(1);
        return "network " + std::to_string(r);
    }
    std::string TimeScale() {
        // 1.0 is listed twice, which gives normal speed two chances in six. Nothing restores the
        // scale after the event.
        static const float scales[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 2.0f};
        const float s = scales[Between(0, 6)];
        Platform::Time::SetTimeScale(s);
        Frames(1);
        return "time scale " + std::to_string(s);
    }
    std::string Wait() {
        const int n = Between(1, 60);
        Frames(n);
        return "wait " + std::to_string(n) + " frames";
    }
    std::string AdEvent() {
        Platform::Ads::TestAdNetwork* ads = world_.Ads();
        if (!ads)
            return Wait();
        static const AdFormat formats[] = {AdFormat::Banner, AdFormat::Interstitial,
                                           AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                           AdFormat::AppOpen};
        // The format selects which load to complete or fail. In the other cases it appears only in
        // the description, and need not be the format of the ad showing.
        const AdFormat format = formats[Between(0, 5)];
        std::string what;
        // Twelve equal outcomes: completing a load and closing an ad have two each, the others
        // one. An action that does not apply is still a valid event and is described as such.
        switch (Between(0, 12)) {
            case 0:
            case 1:
                what = ads->CompleteLoad(format) ? "load done" : "no load pending";
                break;
            case 2:
                what = ads->FailLoad(format) ? "load failed" : "no load pending";
                break;
            case 3:
                what = ads->Open() ? "ad opened" : "no ad showing";
                break;
            case 4:
                what = ads->Impression() ? "impression" : "no ad showing";
                break;
            case 5:
                what = ads->Click() ? "click" : "no ad showing";
                break;
            case 6:
                what = ads->Paid({"USD", Between(0, 5000)}) ? "paid" : "no ad showing";
                break;
            case 7:
                what = ads->Reward() ? "reward" : "no ad showing";
                break;
            case 8:
                what = ads->FailShow() ? "show failed" : "no ad showing";
                break;
            case 9:
            case 10:
                what = ads->Close() ? "ad closed" : "no ad showing";
                break;
            default:
                // At most one waiting request is answered per event, initialization first, then
                // the consent form, then the inspector.
                if (ads->InitializeRequested()) {
                    ads->CompleteInitialize();
                    what = "initialized";
                } else if (ads->ConsentFormRequested()) {
                    ads->DismissConsentForm();
                    what = "consent form dismissed";
                } else if (ads->InspectorOpen()) {
                    ads->CloseInspector();
                    what = "inspector closed";
                } else {
                    what = "nothing to answer";
                }
        }
        Frames(1);
        return std::string("ad ") + Platform::Ads::AdFormatName(format) + ": " + what;
    }

    MonkeyWorld& world_;
    std::mt19937_64 random_;
};

}  // namespace

Snapshot Snapshot::Take() {
    Snapshot s;
    s.cash = GlobalManager::Cash();
    for (const auto& [key, value] : Platform::Prefs::Current().All()) {
        // Keys absent from the store stay absent from the map, so CheckInvariants can use presence
        // alone to tell a set flag from one never set.
        if (!IsOwnershipKey(key))
            continue;
        const int32_t* i = std::get_if<int32_t>(&value);
        // A flag of another type is as wrong as a wrong integer: record it as such.
        s.flags[key] = i ? *i : INT32_MIN;
    }
    return s;
}

// Checks run in a fixed order and the first failure is returned. Since flag values are checked
// before clearing, a changed flag is reported by its bad value and only a deleted one as cleared.
std::optional<std::string> CheckInvariants(const Snapshot& before, const Snapshot& after,
                                           const std::vector<int32_t>& prices,
                                           std::optional<int> currentScreens) {
    std::ostringstream why;
    if (after.cash < 0) {
        why << "cash is negative: " << after.cash;
        return why.str();
    }
    for (const auto& [key, value] : after.flags) {
        if (value != GlobalManager::Marker) {
            why << key << " holds " << value << ", not " << GlobalManager::Marker;
            return why.str();
        }
    }
    std::vector<int> bought;
    for (const auto& [key, value] : before.flags) {
        if (value == GlobalManager::Marker && !after.flags.count(key)) {
            why << key << " was cleared";
            return why.str();
        }
    }
    for (const auto& [key, value] : after.flags) {
        int index = VehicleIndex(key);
        // A vehicle counts as bought when its key is new in this snapshot.
        if (index >= 0 && !before.flags.count(key))
            bought.push_back(index);
    }
    if (after.cash < before.cash) {
        // Cash is known to be non-negative here, so the subtraction cannot overflow.
        const int32_t fall = before.cash - after.cash;
        // Only a fall in cash needs a purchase to explain it; a vehicle gained without a fall
        // passes. Going from 5000 to 3500 with one new vehicle priced 1500 is accepted. Had 100
        // been earned in the same event, the fall would be 1400 and the check would fail.
        if (bought.size() != 1) {
            why << "cash fell by " << fall << " with " << bought.size() << " vehicles bought";
            return why.str();
        }
        const int index = bought[0];
        // The bound is tested first, since a key may carry an index beyond the price list; such a
        // vehicle is reported with the price "?".
        if (index >= int(prices.size()) || prices[size_t(index)] != fall) {
            why << "cash fell by " << fall << " buying vehicle " << index << ", which costs "
                << (index < int(prices.size()) ? std::to_string(prices[size_t(index)]) : "?");
            return why.str();
        }
    }
    if (currentScreens && *currentScreens != 1) {
        why << *currentScreens << " screens are current";
        return why.str();
    }
    return std::nullopt;
}

RunResult Run(MonkeyWorld& world, uint64_t seed, int64_t events) {
    RunResult result;
    Player player(world, seed);
    std::deque<std::string> recent;
    Snapshot before = Snapshot::Take();
    for (int64_t i = 0; i < events; ++i) {
        std::string event = player.Act();
        ++result.events;
        // The kind is the description's first word: "ad Banner: click" counts under "ad", and
        // "pause", having no space, is used whole. Rewording a description in Player can therefore
        // change the tally.
        ++result.byKind[event.substr(0, event.find(' '))];
        recent.push_back(event);
        // The window holds the last twelve events, including the one that broke the rule.
        if (recent.size() > 12)
            recent.pop_front();
        Snapshot after = Snapshot::Take();
        if (auto broken =
                CheckInvariants(before, after, world.VehiclePrices(), world.CurrentScreens())) {
            // Events are numbered from 1 here, matching result.events.
            result.violation = "seed " + std::to_string(seed) + ", event " + std::to_string(i + 1) +
                               " (" + event + "): " + *broken;
            for (const auto& e : recent)
                result.lastEvents += "  " + e + "\n";
            return result;
        }
        // The new state becomes the baseline, so each comparison spans exactly one event.
        before = std::move(after);
    }
    return result;
}

}  // namespace Monkey
