/*
 * Checks how the game's global state is stored, read back and reset. The balance, the on/off
 * settings and the vehicle keys belong to the preference store, while the current level, mode and
 * pause flags are static members. Most tests write through a setter or straight into the
 * preferences, read back through GlobalManager and compare, and the cash tests also count the
 * error lines logged. Because the static members outlive a test, the fixture resets them before
 * and after each one.
 */
#include "game/state/GlobalManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/prefs/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace {

using Global::GlobalManager;
using Platform::LogLevel;
using Platform::Prefs;

// As a float, kMax rounds up to 2147483648, one more than an int32_t can hold. Reading a stored
// balance therefore has to clamp even for a value that SetCash wrote itself.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reset runs at both ends, so a test neither inherits static values from an earlier one nor leaves
// its own behind. CashErrors counts the error lines that name the key "Cash" in quotes.
class GlobalManagerTest : public TestSupport::EngineFixture {
protected:
    GlobalManagerTest() { GlobalManager::Reset(); }
    ~GlobalManagerTest() override { GlobalManager::Reset(); }
    int CashErrors() { return LogCapture().Count(LogLevel::Error, "\"Cash\""); }
};

TEST_F(GlobalManagerTest, FreshInstallStartsWithNothingOwnedAndEverythingOn) {
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_TRUE(GlobalManager::EnableAds());
    EXPECT_TRUE(GlobalManager::IsMusic());
    EXPECT_TRUE(GlobalManager::IsVibrate());
    // GetString returns the given default only when the key is absent, so this shows that no "SFX"
    // value has been stored.
    EXPECT_EQ(Prefs::GetString("SFX", "True"), "True");
    for (const auto& key : {GlobalManager::VehicleKey(0), GlobalManager::VehicleKey(3),
                            GlobalManager::VehicleUpgradedKey(0), std::string("Privacy"),
                            std::string("UnlockPaintsButton")}) {
        // Only the marker counts as owned or done, so the check is for anything but the marker and
        // does not ask for 0.
        EXPECT_NE(Prefs::GetInt(key), GlobalManager::Marker) << key;
    }
    // Runs after the reads above, so a getter that saved its own default would show up here.
    EXPECT_TRUE(E().GetPrefs().All().empty()) << "reading writes nothing";

    EXPECT_EQ(GlobalManager::currentLevel, 0);
    EXPECT_EQ(GlobalManager::currentVehicle, 0);
    EXPECT_EQ(GlobalManager::ModeNumber, 0);
    EXPECT_TRUE(GlobalManager::OneSessionCall);
    EXPECT_FALSE(GlobalManager::isOver || GlobalManager::isGamePaused ||
                 GlobalManager::isWalkPlayer || GlobalManager::isLevelComplete ||
                 GlobalManager::isStartGameplay || GlobalManager::isNight);
}

// Ties a preference key to its setter and getter, so one loop can cover the three settings.
struct Toggle {
    const char* key;
    void (*set)(bool);
    bool (*get)();
};

TEST_F(GlobalManagerTest, TogglesStoreTheMarkerForOffAndZeroForOn) {
    const Toggle toggles[] = {
        {"Music", GlobalManager::SetIsMusic, GlobalManager::IsMusic},
        {"Vibration", GlobalManager::SetIsVibrate, GlobalManager::IsVibrate},
        {"RemoveAds", GlobalManager::SetEnableAds, GlobalManager::EnableAds},
    };
    for (const Toggle& t : toggles) {
        t.set(false);
        // The default of -1 tells a missing key from a stored 0. The number is written out on
        // purpose: a changed constant would misread settings already saved by players, and fails
        // here. "RemoveAds" is stored the other way round from its getter, so SetEnableAds(false)
        // is what writes the marker.
        EXPECT_EQ(Prefs::GetInt(t.key, -1), 6676) << t.key;
        EXPECT_FALSE(t.get()) << t.key;
        t.set(true);
        EXPECT_EQ(Prefs::GetInt(t.key, -1), 0) << t.key;
        EXPECT_TRUE(t.get()) << t.key;
    }
}

// Two rules apply to unexpected numbers. Music and vibration are on only at 0, so a stored 1 turns
// them off; ads are off only at the marker, so the same 1 leaves them on.
TEST_F(GlobalManagerTest, ValuesWrittenBySomethingElseReadByTheirOwnRule) {
    struct Case {
        const char* key;
        int32_t stored;
        bool (*get)();
        bool expected;
    };
    const Case cases[] = {
        {"Music", 1, GlobalManager::IsMusic, false},
        {"Music", -6676, GlobalManager::IsMusic, false},
        {"Vibration", 1, GlobalManager::IsVibrate, false},
        {"RemoveAds", 1, GlobalManager::EnableAds, true},
        {"RemoveAds", 0, GlobalManager::EnableAds, true},
        {"RemoveAds", 6676, GlobalManager::EnableAds, false},
    };
    for (const Case& c : cases) {
        Prefs::SetInt(c.key, c.stored);
        EXPECT_EQ(c.get(), c.expected) << c.key << " = " << c.stored;
    }
    // A value of another type reads as absent: the setting is on.
    Prefs::SetString("Music", "6676");
    EXPECT_TRUE(GlobalManager::IsMusic());
}

// The fraction is cut off, not rounded down: -3.7 reads as -3. Values beyond the int32_t range
// clamp to the nearer limit with an error, NaN reads as 0 with an error, and 2147483648 clamps
// silently because it is the stored form of the largest balance.
TEST_F(GlobalManagerTest, CashIsAFloatTruncatedTowardZero) {
    struct Case {
        float stored;
        int32_t reads;
        bool error;
    };
    const Case cases[] = {
        {12.9f, 12, false},
        {-3.7f, -3, false},
        {16777216.0f, 16777216, false},
        {2147483648.0f, kMax, false},  // what SetCash stores for the largest balances
        {-2147483648.0f, kMin, false},
        {kNaN, 0, true},
        {kInf, kMax, true},
        {-kInf, kMin, true},
        {1e10f, kMax, true},
        {-1e10f, kMin, true},
    };
    for (const Case& c : cases) {
        // The log keeps the lines of earlier rows, so only the difference counts. The value is
        // read twice below, and the second read must give the same result without a second line.
        const int before = CashErrors();
        Prefs::SetFloat("Cash", c.stored);
        EXPECT_EQ(GlobalManager::Cash(), c.reads) << c.stored;
        EXPECT_EQ(GlobalManager::Cash(), c.reads) << c.stored;
        EXPECT_EQ(CashErrors() - before, c.error ? 1 : 0) << "one error line for " << c.stored;
    }
    // Another type under the float key reads as 0, which the next change of the balance
    // replaces: said once per value, like the other bad values.
    const int before = CashErrors();
    Prefs::SetInt("Cash", 500);
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_EQ(GlobalManager::Cash(), 0);
    Prefs::SetString("Cash", "25870");
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_EQ(GlobalManager::Cash(), 0);
    // Four reads of two bad values give two lines: a repeated read stays quiet, and a new value is
    // reported.
    EXPECT_EQ(CashErrors() - before, 2);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "integer 500"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "text \"25870\""));
}

TEST_F(GlobalManagerTest, CashIsStoredAsTheNearestFloat) {
    // A float holds whole numbers exactly only up to 16777216 (2 to the power of 24). The next
    // one, 16777217, falls between two floats and is stored as 16777216, so one coin is lost.
    GlobalManager::SetCash(16777217);
    EXPECT_EQ(GlobalManager::Cash(), 16777216);
    EXPECT_EQ(Prefs::GetFloat("Cash"), 16777216.0f);
    GlobalManager::SetCash(kMax);
    EXPECT_EQ(GlobalManager::Cash(), kMax);
    EXPECT_EQ(CashErrors(), 0);
}

// A sum outside the range stops at the limit instead of wrapping round. The last row needs
// whole-number arithmetic: kMin + kMax is -1, but with both as floats it would be -2147483648 +
// 2147483648 = 0.
TEST_F(GlobalManagerTest, AddingCashSaturatesAtThe32BitLimits) {
    struct Case {
        int32_t start;
        int32_t delta;
        int32_t expected;
    };
    const Case cases[] = {
        {100, -30, 70},   {0, 1999, 1999},    {2'000'000'000, 2'000'000'000, kMax},
        {kMax, 1, kMax},  {kMax, kMax, kMax}, {-2'000'000'000, -2'000'000'000, kMin},
        {kMin, -1, kMin}, {kMin, kMax, -1},
    };
    for (const Case& c : cases) {
        GlobalManager::SetCash(c.start);
        EXPECT_EQ(GlobalManager::AddCash(c.delta), c.expected) << c.start << " + " << c.delta;
        // The stored balance must match the returned one after its trip through the float.
        EXPECT_EQ(GlobalManager::Cash(), c.expected);
    }
    EXPECT_EQ(CashErrors(), 0);
}

// Default stream formatting would turn 10000000 into 1e+07, so the large amounts guard against an
// exponent. 2147483520 is the largest float below 2 to the power of 31, and 12.5 shows that a
// fraction is kept when there is one.
TEST_F(GlobalManagerTest, CashTextIsTheWholeNumberHoweverLarge) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},
                                                   {2500.0f, "2500"},
                                                   {10000000.0f, "10000000"},
                                                   {12345678.0f, "12345678"},
                                                   {2147483520.0f, "2147483520"},
                                                   {-4096.0f, "-4096"},
                                                   {12.5f, "12.5"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(GlobalManager::CashText(amount), text) << amount;
}

TEST_F(GlobalManagerTest, HaveInternetIsAnyReachability) {
    using Platform::NetworkReachability;
    E().App().OverrideReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(GlobalManager::HaveInternet());
    E().App().OverrideReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(GlobalManager::HaveInternet());
    E().App().OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(GlobalManager::HaveInternet());
}

// Purchases are saved under these names, so a change in their form would make owned vehicles read
// as not owned.
TEST_F(GlobalManagerTest, VehicleKeysAreTheIndexInDecimal) {
    EXPECT_EQ(GlobalManager::VehicleKey(0), "Vehicle0");
    EXPECT_EQ(GlobalManager::VehicleKey(12), "Vehicle12");
    EXPECT_EQ(GlobalManager::VehicleUpgradedKey(7), "Vehicle7Upgraded");
}

TEST_F(GlobalManagerTest, ResetRestoresTheStartUpValues) {
    GlobalManager::currentLevel = 4;
    GlobalManager::currentVehicle = 2;
    GlobalManager::isGamePaused = true;
    GlobalManager::isNight = true;
    GlobalManager::ModeNumber = 3;
    GlobalManager::OneSessionCall = false;
    GlobalManager::isOver = true;
    // The first read reports the NaN. The value stays in the preferences through the reset, so the
    // read after it meets the same NaN, and the second line shows that Reset also forgets which
    // value was already reported.
    Prefs::SetFloat("Cash", kNaN);
    GlobalManager::Cash();

    GlobalManager::Reset();
    EXPECT_EQ(GlobalManager::currentLevel, 0);
    EXPECT_EQ(GlobalManager::currentVehicle, 0);
    EXPECT_FALSE(GlobalManager::isGamePaused);
    EXPECT_FALSE(GlobalManager::isNight);
    EXPECT_EQ(GlobalManager::ModeNumber, 0);
    EXPECT_TRUE(GlobalManager::OneSessionCall);
    EXPECT_FALSE(GlobalManager::isOver);
    GlobalManager::Cash();
    EXPECT_EQ(CashErrors(), 2) << "after a reset a bad value is reported again";
}

}  // namespace
