// GlobalManager: the game's one place for game-wide state. A static holder, never instantiated:
// the flags and counters the gameplay components share (the level offered or played, the
// level-over latch, pause, the game mode), and properties over the preference store for the cash
// balance and the settings toggles. The properties cache nothing: every read goes to the store
// (or to the device, for HaveInternet), every write straight to it.
//
// Stored encoding: yes/no facts are integers and the marked state is Marker (6676), never 1.
// "Music" and "Vibration" read as on for 0 or absent, as off for any other value; "RemoveAds"
// switches advertisements off only at 6676. "Cash" is a float holding a whole number, so
// balances are exact up to 16,777,216 and round to the nearest float above that.
//
// Relies on the current engine's preference store and network reachability (Platform::Prefs,
// Platform::Application). Main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "platform/core/NumberFormat.h"
#include "platform/prefs/PreferenceStore.h"

namespace Global {

class GlobalManager {
public:
    GlobalManager() = delete;

    // The value stored under a yes/no key for its marked state (owned, unlocked, accepted, ads
    // removed, music or vibration switched off).
    static constexpr int32_t Marker = 6676;

    // Index into the level table of the level last offered or being played.
    static inline int32_t currentLevel = 0;
    // Index of the vehicle last taken from the garage into play.
    static inline int32_t currentVehicle = 0;
    // The game is paused (time stopped).
    static inline bool isGamePaused = false;
    // Reserved flags: set at start-up only.
    static inline bool isWalkPlayer = false;
    static inline bool isLevelComplete = false;
    static inline bool isStartGameplay = false;
    static inline bool isNight = false;
    // Game mode chosen on the mode screen.
    static inline int32_t ModeNumber = 0;
    // Guard of the menu interstitial: it shows only while this is false.
    static inline bool OneSessionCall = true;
    // The level-over latch: set by the first finish or fail contact, cleared by the game reset
    // for the next attempt; while set, finish and fail points ignore contacts.
    static inline bool isOver = false;

    // Preference key names.
    static constexpr std::string_view UnlockLevels = "UnlockLevels";
    static constexpr std::string_view Progress = "Progress";

    // The cash balance: the stored float truncated toward zero. A stored value that is not a
    // number, or not a float at all, reads as 0 and one beyond the 32-bit range as the nearest
    // limit, with an error line (once per bad value).
    static int32_t Cash();
    // Stores `value` as the nearest float.
    static void SetCash(int32_t value);
    // Adds `delta` (negative to spend) to the balance, saturating at the 32-bit limits instead
    // of overflowing; returns the balance as read back.
    static int32_t AddCash(int32_t delta);
    // The text of a cash amount as the HUD and the menu show it: a whole amount in plain digits
    // however large (10 million is "10000000", not "1E+07"), anything else in the general
    // number format.
    static std::string CashText(float amount);

    // Advertisements are enabled ("RemoveAds" is not the marker).
    static bool EnableAds();
    static void SetEnableAds(bool enabled);
    // Background music is on ("Music" is 0 or absent).
    static bool IsMusic();
    static void SetIsMusic(bool on);
    // Haptic feedback is on ("Vibration" is 0 or absent).
    static bool IsVibrate();
    static void SetIsVibrate(bool on);
    // The device reports network reachability of either kind (says nothing about any server).
    static bool HaveInternet();

    // "Vehicle" + index and "Vehicle" + index + "Upgraded": the garage's per-vehicle keys, with
    // the index in decimal (index 0 gives "Vehicle0").
    static std::string VehicleKey(int32_t index);
    static std::string VehicleUpgradedKey(int32_t index);
    // The same keys built in place, for reads in play.
    using KeyText = Platform::NumberFormat::FixedText<32>;
    static KeyText VehicleKeyText(int32_t index);
    static KeyText VehicleUpgradedKeyText(int32_t index);

    // Puts every static field back to its start-up value (test fixtures, between runs).
    static void Reset();

private:
    static constexpr std::string_view RemoveAds = "RemoveAds";
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view SFX = "SFX";
    static constexpr std::string_view VibrationKey = "Vibration";
    static constexpr std::string_view CashKey = "Cash";

    static int32_t CashFromStored(float stored);
    static void ReportBadCash(float stored, int32_t reading);
    static void ReportBadCash(const Platform::PrefValue& stored);
    static void StoreToggle(std::string_view key, bool on);

    // The bits of the last bad "Cash" value reported, so a bad value is reported once.
    static inline bool badCashReported_ = false;
    static inline uint32_t badCashBits_ = 0;
    // The last value of another type reported ("integer 500"), empty after a float.
    static inline std::string badCashOfType_;
};

}  // namespace Global
