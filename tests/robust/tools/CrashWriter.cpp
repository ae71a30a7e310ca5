// crash_writer: a stand-in for a game in play that keeps writing progress and settings through
// the shipped preference store and GlobalManager until it is killed. It notes each write in a
// side log so the crash test can tell which writes were committed when the kill came:
//
//   open                      the store is open (a kill before this line landed in start-up)
//   b SEQ KEY i|f VALUE       a write is about to start (VALUE: decimal int, float as hex bits)
//   c SEQ                     that write's setter has returned: it is committed
//
// Usage: crash_writer DATA_DIR SIDE_LOG SEED [shop]. Exits 3 when the store cannot be opened and 4
// when the side log cannot be written; otherwise it never ends by itself.
//
// With "shop" it goes shopping instead, in the game's own garage (a VehicleSelection with the
// catalogue of Shop.h): cash paid in (with the running total under Shop::kEarnedKey, in one
// commit), vehicles bought for cash or unlocked by video, owned vehicles upgraded, and once
// everything is owned a fresh start (every purchase undone and the cash back to 0, in one
// commit). It writes only "open" to the side log.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "tools/Shop.h"

namespace {

using Global::GlobalManager;
using Platform::Prefs;

constexpr int kVehicles = 12;
// What the stand-in garage asks for each vehicle.
constexpr int32_t kPrices[kVehicles] = {0,     1500,  3000,  5000,  8000,   12000,
                                        18000, 25000, 40000, 60000, 100000, 250000};

int sideLog = -1;
uint64_t sequence = 0;

// One line in one write(), so a kill leaves either the whole line or none of it (the reader
// also drops an unfinished last line).
void Note(const char* line, size_t length) {
    if (::write(sideLog, line, length) != ssize_t(length))
        ::_exit(4);
}

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Runs `write`, bracketed by its begin and commit notes.
template <class F>
void Logged(const std::string& key, char type, uint64_t value, F&& write) {
    char line[256];
    const uint64_t seq = ++sequence;
    int n = std::snprintf(line, sizeof line, "b %llu %s %c %llu\n", (unsigned long long)seq,
                          key.c_str(), type, (unsigned long long)value);
    Note(line, size_t(n));
    write();
    n = std::snprintf(line, sizeof line, "c %llu\n", (unsigned long long)seq);
    Note(line, size_t(n));
}

void SetInt(const std::string& key, int32_t value) {
    Logged(key, 'i', uint64_t(uint32_t(value)), [&] { Prefs::SetInt(key, value); });
}

// Cash goes through GlobalManager exactly as the game's pickups and purchases do.
void SetCash(int32_t value) {
    Logged("Cash", 'f', Bits(float(value)), [&] { GlobalManager::SetCash(value); });
}

// A frame of play: a few of the writes a driving, shopping player causes.
class PlayWriter : public Platform::Component {
public:
    void Update() override {
        const int writes = Platform::Random::Range(1, 9);
        for (int w = 0; w < writes; ++w)
            OneWrite();
    }

private:
    void OneWrite() {
        const int what = Platform::Random::Range(0, 100);
        if (what < 55) {  // coins, jumps, drifts, speed zones
            SetCash(GlobalManager::Cash() + Platform::Random::Range(1, 400));
        } else if (what < 65) {
            Buy(Platform::Random::Range(0, kVehicles));
        } else if (what < 75) {
            SetInt("LevelScore", Platform::Random::Range(1500, 2000));
        } else if (what < 82) {
            bool on = Platform::Random::Range(0, 2) == 0;
            SetInt("Music", on ? 0 : GlobalManager::Marker);
        } else if (what < 89) {
            bool on = Platform::Random::Range(0, 2) == 0;
            SetInt("Vibration", on ? 0 : GlobalManager::Marker);
        } else if (what < 94) {
            SetInt(GlobalManager::VehicleUpgradedKey(Platform::Random::Range(0, kVehicles)),
                   GlobalManager::Marker);
        } else if (what < 97) {
            SetInt("UnlockPaintsButton", GlobalManager::Marker);
        } else {
            SetInt("Privacy", GlobalManager::Marker);
        }
    }
    // Two writes of their own here, each with its note (the shop below buys as the garage does).
    void Buy(int vehicle) {
        const std::string key = GlobalManager::VehicleKey(vehicle);
        if (Prefs::GetInt(key) == GlobalManager::Marker ||
            GlobalManager::Cash() < kPrices[vehicle]) {
            return;
        }
        SetCash(GlobalManager::Cash() - kPrices[vehicle]);
        SetInt(key, GlobalManager::Marker);
    }
};

// A player in the garage: pays in, buys, unlocks and upgrades, all through the game's own code.
class ShopWriter : public Platform::Component {
public:
    Platform::Ref<VehicleSelection> garage;

    void Update() override {
        const int actions = Platform::Random::Range(1, 9);
        for (int a = 0; a < actions; ++a)
            OneAction();
    }

private:
    static bool Owned(int vehicle) {
        return Prefs::GetInt(GlobalManager::VehicleKey(vehicle)) == GlobalManager::Marker;
    }
    void OneAction() {
        const int what = Platform::Random::Range(0, 100);
        const int vehicle = Platform::Random::Range(0, Shop::kVehicles);
        if (what < 40) {
            const int32_t paid = Platform::Random::Range(100, 3000);
            Platform::PrefsTransaction payment;
            GlobalManager::AddCash(paid);
            Prefs::SetInt(Shop::kEarnedKey, Prefs::GetInt(Shop::kEarnedKey) + paid);
        } else if (what < 85) {
            // Buying, or the reward of an unlock video, which buys a video vehicle for nothing.
            garage->activeVehicleIdx = vehicle;
            garage->BuyItem();
        } else if (what < 95) {
            if (Owned(vehicle))
                Prefs::SetInt(GlobalManager::VehicleUpgradedKey(vehicle), GlobalManager::Marker);
        } else {
            bool all = true;
            for (int i = 0; i < Shop::kVehicles; ++i)
                all = all && Owned(i);
            if (all)
                StartAfresh();
        }
    }
    static void StartAfresh() {
        Platform::PrefsTransaction fresh;
        for (int i = 1; i < Shop::kVehicles; ++i)
            Prefs::DeleteKey(GlobalManager::VehicleKey(i));
        for (int i = 0; i < Shop::kVehicles; ++i)
            Prefs::DeleteKey(GlobalManager::VehicleUpgradedKey(i));
        GlobalManager::SetCash(0);
        Prefs::SetInt(Shop::kEarnedKey, 0);
    }
};

void OpenShop() {
    auto& garage = Platform::SceneObject::Create("Garage").AddComponent<VehicleSelection>();
    for (int i = 0; i < Shop::kVehicles; ++i) {
        Vehicles entry;
        entry.VehicleName = "Car" + std::to_string(i);
        entry.Vehicle = &Platform::SceneObject::Create(entry.VehicleName);
        entry.VehiclePrice = Shop::kPrices[i];
        entry.UnlockWithVideo = Shop::kByVideo[i];
        garage.vehiclesList.push_back(entry);
    }
    Platform::SceneObject::Create("Player").AddComponent<ShopWriter>().garage = &garage;
}

}  // namespace

int main(int argc, char** argv) {
    const bool shop = argc == 5 && std::strcmp(argv[4], "shop") == 0;
    if (argc != 4 && !shop) {
        std::fprintf(stderr, "usage: crash_writer DATA_DIR SIDE_LOG SEED [shop]\n");
        return 2;
    }
    sideLog = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (sideLog < 0)
        return 4;
    Platform::EngineConfig config;
    config.seed = std::strtoull(argv[3], nullptr, 10);
    // The stand-in garage has no widgets, sounds or camera, and says so at every purchase.
    config.logToStderr = !shop;
    Platform::Engine engine(config);
    auto store = Platform::SqlitePreferenceStore::Open(argv[1]);
    if (!store)
        return 3;
    engine.SetPrefs(std::move(store));
    Note("open\n", 5);
    if (shop)
        OpenShop();
    else
        Platform::SceneObject::Create("Player").AddComponent<PlayWriter>();
    for (;;)
        engine.Step(Platform::Engine::kHeadlessFrame);
}
