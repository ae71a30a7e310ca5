/*
 * Calls SpeedCapture's Interact directly and checks what a pass leaves behind: the cash, the
 * zone's active flag, the message on the stunt HUD, the haptic taps and the error log. The fixture
 * supplies the HUD and one test vehicle whose speed each test sets by hand. GlobalManager is
 * reached through static calls and so is shared between tests, which is why the fixture resets it
 * both before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/driving/SpeedCapture.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/haptics/RecordingHaptics.h"
#include "platform/vehicle/TestVehicle.h"
#include "support/EngineFixture.h"
#include "support/StuntHud.h"

using namespace Platform;
using Global::GlobalManager;
using TestSupport::StuntHud;

namespace {

class SpeedCaptureTest : public TestSupport::EngineFixture {
protected:
    SpeedCaptureTest() {
        GlobalManager::Reset();
        hud = std::make_unique<StuntHud>();
        car = &TestVehicle::Create("Car");
        Frames(1);
    }
    ~SpeedCaptureTest() override { GlobalManager::Reset(); }

    SpeedCapture& Zone(const std::string& name = "Zone") {
        return SceneObject::Create(name).AddComponent<SpeedCapture>();
    }
    int Taps() {
        // The cast to a reference throws if another haptics backend is installed, so a wrong setup
        // fails loudly instead of counting zero taps.
        return dynamic_cast<RecordingHaptics&>(Haptics::Of(E())).Count(HapticFeedback::SoftImpact);
    }
    // Waits in game time, so a positive wait never ends while the time scale is 0. A zero or
    // negative wait runs no frame.
    void RunFor(double seconds) {
        double end = Time::GameTime() + seconds;
        // The small tolerance keeps rounding in the summed frame times from costing one extra
        // frame.
        while (Time::GameTime() < end - 1e-9)
            Frames(1);
    }

    std::unique_ptr<StuntHud> hud;
    TestVehicle* car = nullptr;
};

}  // namespace

TEST_F(SpeedCaptureTest, AFastEnoughPassPaysOnceAndTheZoneGoes) {
    struct Row {
        float kmh;
        bool vibrate;
        int cash;
        const char* text;  // null: nothing happens and the zone stays
    };
    // The pay is twice the speed cut to whole km/h: 87.9 counts as 87 and pays 174. The first two
    // rows pin the lower limit, where 24.9 pays nothing and 25 pays 50.
    const std::vector<Row> rows = {
        {24.9f, true, 0, nullptr},
        {25, true, 50, "25KM/h Cash :  50"},
        {87.9f, true, 174, "87KM/h Cash :  174"},
        {87.9f, false, 174, "87KM/h Cash :  174"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kmh) + (r.vibrate ? " vibrate" : " quiet"));
        GlobalManager::SetCash(10);
        GlobalManager::SetIsVibrate(r.vibrate);
        // No frame runs between the rows, so the message of the row before would still be up and
        // would hide a failure to show it.
        hud->Speed().floatingImage->GetSceneObject().SetActive(false);
        int taps = Taps();
        SpeedCapture& zone = Zone();
        car->speedKmh = r.kmh;
        zone.Interact();
        EXPECT_EQ(GlobalManager::Cash(), 10 + r.cash);
        EXPECT_EQ(zone.GetSceneObject().ActiveSelf(), r.text == nullptr);
        EXPECT_EQ(StuntHud::Shown(hud->Speed()), r.text != nullptr);
        EXPECT_EQ(Taps() - taps, r.text && r.vibrate ? 1 : 0);
        if (r.text) {
            EXPECT_EQ(StuntHud::TextOf(hud->Speed()), r.text);
            EXPECT_EQ(hud->cashText->GetText(), std::to_string(10 + r.cash));
        }
        zone.InteractLeave();  // leaving never does anything
        EXPECT_EQ(GlobalManager::Cash(), 10 + r.cash);
    }
}

TEST_F(SpeedCaptureTest, TheMessageHidesOnTimeThoughTheZoneIsInactiveOrGone) {
    car->speedKmh = 40;
    SpeedCapture& first = Zone("First");
    first.Interact();
    double paid = Time::GameTime();
    RunFor(0.5);
    // A second zone within 1.3 s rewrites the message; the first hide still comes on time.
    car->speedKmh = 60;
    SpeedCapture& second = Zone("Second");
    second.Interact();
    DestroyImmediate(second.GetSceneObject());
    // The first pass paid 2 * 40 = 80 and the second 2 * 60 = 120, which makes the 200 in cash.
    EXPECT_EQ(StuntHud::TextOf(hud->Speed()), "60KM/h Cash :  120");
    EXPECT_EQ(GlobalManager::Cash(), 200);
    // RunFor takes a length, so the wanted moment is turned into what is left from now; errors of
    // earlier waits then do not add up.
    RunFor(paid + 1.25 - Time::GameTime());
    EXPECT_TRUE(StuntHud::Shown(hud->Speed()));
    RunFor(paid + 1.3 - Time::GameTime());
    EXPECT_FALSE(StuntHud::Shown(hud->Speed()));

    // The destroyed zone's own hide comes 1.3 s after its payment: show the message again in
    // between and watch it go.
    hud->Speed().floatingImage->GetSceneObject().SetActive(true);
    RunFor(paid + 0.5 + 1.3 - Time::GameTime());
    EXPECT_FALSE(StuntHud::Shown(hud->Speed()));
}

TEST_F(SpeedCaptureTest, WithoutAPlayerVehicleTheZoneStaysAndSaysWhy) {
    // With the car gone at once, Interact finds no vehicle to read a speed from, and the zone must
    // not be used up.
    DestroyImmediate(car->GetSceneObject());
    SpeedCapture& zone = Zone();
    zone.Interact();
    EXPECT_TRUE(zone.GetSceneObject().ActiveSelf());
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no active player vehicle"));
}
