/*
 * Maps the cash balance and the settings toggles onto the preference store, and resets the shared
 * flags. Each cash read is checked: CashFromStored brings a float into the 32-bit range, and a
 * value of another type reads as 0. Both ReportBadCash overloads share the fields that remember
 * the last bad value, so repeated reads of it log one line. AddCash builds on Cash and SetCash and
 * so inherits their checks and rounding.
 */
#include "game/state/GlobalManager.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "game/services/GameLog.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Application.h"
#include "platform/prefs/PreferenceStore.h"

namespace Global {

using Platform::Prefs;

namespace {
constexpr int32_t kCashMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kCashMin = std::numeric_limits<int32_t>::min();
// 2^31: the float nearest to every balance from 2,147,483,584 up to the 32-bit maximum.
constexpr float kTwoPow31 = 2147483648.0f;
}  // namespace

int32_t GlobalManager::Cash() {
    const Platform::PrefValue* stored = Prefs::Current().Find(CashKey);
    // No stored balance is the normal state of a new player, so it reads as 0 without an error.
    if (!stored)
        return 0;
    if (const float* value = std::get_if<float>(stored))
        return CashFromStored(*value);
    ReportBadCash(*stored);
    return 0;
}

void GlobalManager::SetCash(int32_t value) {
    // Floats above 2^24 skip some whole numbers: 16,777,217 is stored as 16,777,216.
    Prefs::SetFloat(CashKey, static_cast<float>(value));
}

int32_t GlobalManager::AddCash(int32_t delta) {
    // The sum is taken in 64 bits, where two 32-bit values cannot overflow, and then clamped.
    int64_t sum = int64_t(Cash()) + int64_t(delta);
    if (sum > kCashMax)
        sum = kCashMax;
    if (sum < kCashMin)
        sum = kCashMin;
    SetCash(static_cast<int32_t>(sum));
    // Reads the balance back because storing may round it: adding 1 to 16,777,216 returns
    // 16,777,216, not the computed sum.
    return Cash();
}

// Finite whole amounts are printed as integers; 2.5, NaN and infinity take the general format.
std::string GlobalManager::CashText(float amount) {
    // Every float from 2^23 up is whole; the limit keeps the rounding inside a long long.
    if (std::isfinite(amount) && std::trunc(amount) == amount && std::fabs(amount) < 9.0e18f)
        return Platform::NumberFormat::Integer(static_cast<long long>(amount));
    return Platform::NumberFormat::General(double(amount));
}

int32_t GlobalManager::CashFromStored(float stored) {
    // NaN must be caught first: every ordered comparison with it is false, so it would reach the
    // cast below, which is undefined for it.
    if (std::isnan(stored)) {
        ReportBadCash(stored, 0);
        return 0;
    }
    // The writer itself stores 2^31 for the balances nearest the maximum: not an error.
    if (stored == kTwoPow31)
        return kCashMax;
    if (stored > kTwoPow31) {
        ReportBadCash(stored, kCashMax);
        return kCashMax;
    }
    // -2^31 is exactly the minimum; anything lower would be undefined to convert.
    if (stored < -kTwoPow31) {
        ReportBadCash(stored, kCashMin);
        return kCashMin;
    }
    // Only values that fit reach this cast. It drops the fraction without a report: 99.9 reads as
    // 99 and -99.9 as -99.
    return static_cast<int32_t>(stored);
}

void GlobalManager::ReportBadCash(float stored, int32_t reading) {
    uint32_t bits = 0;  // the value's bits (memcpy: libc++ 14 has no std::bit_cast)
    std::memcpy(&bits, &stored, sizeof bits);
    // Compares bits because a NaN never equals itself. An empty badCashOfType_ means the last
    // report was about a float. Only the latest bad value is remembered, so two alternating ones
    // are logged each time.
    if (badCashReported_ && badCashOfType_.empty() && badCashBits_ == bits)
        return;
    badCashReported_ = true;
    badCashBits_ = bits;
    badCashOfType_.clear();
    Game::GameLog::LogError(
        "[GlobalManager] stored \"Cash\" value " + Platform::NumberFormat::General(double(stored)) +
        " is not a whole number in the 32-bit range; reading it as " + std::to_string(reading));
}

void GlobalManager::ReportBadCash(const Platform::PrefValue& stored) {
    std::string value;
    if (const int32_t* i = std::get_if<int32_t>(&stored))
        value = "integer " + std::to_string(*i);
    else if (const std::string* text = std::get_if<std::string>(&stored))
        value = "text \"" + *text + "\"";
    if (badCashReported_ && badCashOfType_ == value)
        return;
    badCashReported_ = true;
    // A non-empty text here also makes the float overload report again, even for bits it has seen
    // before.
    badCashOfType_ = value;
    Game::GameLog::LogError("[GlobalManager] stored \"Cash\" value is the " + value +
                            ", not a float; reading it as 0 (the next change of the balance "
                            "replaces it)");
}

bool GlobalManager::EnableAds() {
    return Prefs::GetInt(RemoveAds, 0) != Marker;
}

void GlobalManager::SetEnableAds(bool enabled) {
    StoreToggle(RemoveAds, enabled);
}

bool GlobalManager::IsMusic() {
    return Prefs::GetInt(Music, 0) == 0;
}

void GlobalManager::SetIsMusic(bool on) {
    StoreToggle(Music, on);
}

bool GlobalManager::IsVibrate() {
    return Prefs::GetInt(VibrationKey, 0) == 0;
}

void GlobalManager::SetIsVibrate(bool on) {
    StoreToggle(VibrationKey, on);
}

void GlobalManager::StoreToggle(std::string_view key, bool on) {
    // Writes 0 for on instead of removing the key. All three getters read 0 as on and Marker as
    // off, so one encoding serves them all.
    Prefs::SetInt(key, on ? 0 : Marker);
}

bool GlobalManager::HaveInternet() {
    return Platform::Application::InternetReachability() !=
           Platform::NetworkReachability::NotReachable;
}

GlobalManager::KeyText GlobalManager::VehicleKeyText(int32_t index) {
    // The longest key, "Vehicle-2147483648Upgraded", has 26 characters and fits the 32 of KeyText.
    KeyText key;
    key.Append("Vehicle").AppendInteger(index);
    return key;
}

GlobalManager::KeyText GlobalManager::VehicleUpgradedKeyText(int32_t index) {
    // Extends the plain vehicle key, so a change to its form carries over to the upgrade key.
    KeyText key = VehicleKeyText(index);
    key.Append("Upgraded");
    return key;
}

std::string GlobalManager::VehicleKey(int32_t index) {
    return std::string(VehicleKeyText(index).View());
}

std::string GlobalManager::VehicleUpgradedKey(int32_t index) {
    return std::string(VehicleUpgradedKeyText(index).View());
}

// Leaves the preference store untouched. Clearing the report fields lets the same bad cash value
// be logged again in the next run.
void GlobalManager::Reset() {
    currentLevel = 0;
    currentVehicle = 0;
    isGamePaused = false;
    isWalkPlayer = false;
    isLevelComplete = false;
    isStartGameplay = false;
    isNight = false;
    ModeNumber = 0;
    // Unlike the other flags, this one starts as true.
    OneSessionCall = true;
    isOver = false;
    badCashReported_ = false;
    badCashBits_ = 0;
    badCashOfType_.clear();
}

}  // namespace Global
