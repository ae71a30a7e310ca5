// CashLedger: where a run's cash came from. It looks at the game before and after every frame;
// a frame in which the balance moved is put down to what visibly happened in it, in this order:
// a coin was picked up ("coins"), a speed zone was passed ("speedZone"), the car landed after at
// least half a second in the air ("jump"), a drift of more than half a second ended ("drift"),
// the level was won or its reward claimed ("level"), the rewarded offer paid ("rewardedOffer");
// a fall is spending ("spent", the garage); anything else is "other". Two sources in one frame
// are rare and all goes to the first.
//
// Relies on nothing being there: without a screen manager, tyre-grip handler or world it sees
// less and puts more down to "other".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Ref.h"

namespace Platform {
class Component;
class Engine;
class SceneObject;
}  // namespace Platform

namespace StuntDrive {

class CashLedger {
public:
    explicit CashLedger(Platform::Engine& engine) : engine_(engine) {}

    // Call before and after every engine step.
    void BeforeFrame();
    void AfterFrame();

    // Cash put down to `source` so far (0 for one never seen).
    int64_t From(const std::string& source) const;
    // Payments (frames in which the balance rose) put down to `source`.
    int Payments(const std::string& source) const;
    // {"coins": {"cash": n, "payments": k}, ...}
    nlohmann::json Report() const;

private:
    struct Entry {
        int64_t cash = 0;
        int payments = 0;
    };
    struct Look {
        int32_t cash = 0;
        int coins = 0;       // active coins
        int speedZones = 0;  // active speed zones
        float airTime = 0;
        float driftTime = 0;
        bool complete = false;  // the complete screen is up or the level is over
        bool rewarded = false;  // the reward-received screen is up
    };
    Look Observe();
    // True when the pickups found may have changed.
    bool Rescan();
    std::string Classify(const Look& before, const Look& after) const;

    Platform::Engine& engine_;
    Look before_;
    std::map<std::string, Entry> entries_;
    // The pickups of each loaded scene, found when the scene is first seen loaded (the game's own
    // scenes again now and then: see Rescan), kept in the order of their scenes' addresses.
    struct Found {
        const void* scene = nullptr;
        uint64_t serial = 0;  // the scene's: a scene made where an unloaded one was is another
        std::vector<Platform::Ref<Platform::SceneObject>> coins;
        std::vector<Platform::Ref<Platform::SceneObject>> zones;
        std::vector<Platform::Ref<Platform::Component>> grips;  // tyre-grip handlers
    };
    std::vector<Found> found_;
    std::vector<Platform::Ref<Platform::Component>> grips_;  // those of every scene in found_
    std::vector<const void*> loadedNow_;
    std::vector<const void*> sortedLoaded_;
    // The scene list at the last look, told apart by its length and its newest scene (scenes are
    // listed in the order they were made): a scene added or unloaded changes one or the other.
    size_t listedCount_ = 0;
    uint64_t listedNewest_ = 0;
    int64_t scannedFrame_ = -1;
    uint64_t scannedMade_ = 0;  // ObjectTable::MadeCount() at the last walk
    bool sceneChange_ = false;  // the last rescan found other scenes loaded
    // Active coins and speed zones at the last count, and the trees' change counters then: while
    // no object was made, destroyed, moved, shown or hidden, the count stands.
    int coins_ = 0, zones_ = 0;
    uint64_t countedStructure_ = 0, countedActivity_ = 0;
    bool counted_ = false;
};

}  // namespace StuntDrive
