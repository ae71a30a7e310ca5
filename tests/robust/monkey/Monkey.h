// Monkey: random play over seeds. Each event is one thing a player, the device or the ad network
// can do (a press on a visible button through the UI event system, driver inputs, a pause, a
// loss of focus, a change of network, an ad event, a change of time scale, some frames passing),
// and after each one the game's invariants are checked:
//  - cash is never negative;
//  - cash falls only by a purchase: in the same event exactly one vehicle became owned, and the
//    fall is exactly that vehicle's price;
//  - ownership flags ("Vehicle<i>", "Vehicle<i>Upgraded", "UnlockPaintsButton") are absent or
//    6676, and once set are never cleared;
//  - exactly one screen is current (where the world has a screen manager).
//
// MonkeyWorld is the seam: a world says what can be pressed, what the vehicles cost, which ad
// network double drives its ads and how many screens are current. The real scenes plug in as
// one more world.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Platform {
class Button;
class Engine;
namespace Ads {
class TestAdNetwork;
}
}  // namespace Platform

namespace Monkey {

class MonkeyWorld {
public:
    virtual ~MonkeyWorld() = default;
    virtual Platform::Engine& GetEngine() = 0;
    // Buttons a player could press now: active in the hierarchy and interactable.
    virtual std::vector<Platform::Button*> PressableButtons() = 0;
    // Price of each vehicle by catalogue index (empty: this world sells none).
    virtual std::vector<int32_t> VehiclePrices() = 0;
    // The hand-driven ad network, or null when the world has no ads.
    virtual Platform::Ads::TestAdNetwork* Ads() = 0;
    // How many screens are current, or nothing when the world has no screen manager.
    virtual std::optional<int> CurrentScreens() = 0;
};

// The persisted facts the invariants are about, read from the current store.
struct Snapshot {
    int32_t cash = 0;
    std::map<std::string, int32_t> flags;  // ownership keys present, with their values

    static Snapshot Take();
};

// The first broken invariant between two snapshots, or nothing.
std::optional<std::string> CheckInvariants(const Snapshot& before, const Snapshot& after,
                                           const std::vector<int32_t>& prices,
                                           std::optional<int> currentScreens);

struct RunResult {
    int64_t events = 0;
    std::map<std::string, int64_t> byKind;  // events done, by kind
    std::string violation;                  // empty when every check held
    std::string lastEvents;                 // the events before a violation, for the report
};

// Plays `events` random events on `world` from `seed`, stopping at the first violation.
RunResult Run(MonkeyWorld& world, uint64_t seed, int64_t events);

}  // namespace Monkey
