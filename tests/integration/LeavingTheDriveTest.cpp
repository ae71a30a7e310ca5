// The shipped scenes, played where the drive meets the other screens: the garage opened in the
// middle of a level (and left by either of its ways), the garage opened while the world is
// still arriving, and a car that sits in a mission marker under a screen that is not the drive.
#include <gtest/gtest.h>

#include "game/ui/UIManager.h"
#include "integration/ShippedGameplay.h"
#include "platform/physics/RigidBody.h"

using namespace Platform;

namespace {

class LeavingTheDrive : public TestSupport::ShippedGameplay {
protected:
    std::string ScreenName() {
        auto* ui = Game::UI::UIManager::Instance.Get();
        return ui && ui->CurrentScreen() ? ui->CurrentScreen()->GetSceneObject().Name() : "";
    }
    // Into mission 1's marker, START, and `seconds` into the level.
    void IntoLevel1(double seconds) {
        PutCarAt("Missions/Start point 1");
        Drive(0.6f, 2.5f);
        Tap("Canvas/Mission/Accept");
        Seconds(seconds);
        ASSERT_NE(Find("Level 1"), nullptr) << "the level never started";
    }
};

// The HUD's Garage in the middle of a level (during its countdown and after it), then either way
// out of the garage: the level is over, no object of it is left, every marker stands in the
// world for good, and the car drives.
TEST_F(LeavingTheDrive, TheGarageInTheMiddleOfALevelEndsIt) {
    struct Case {
        double intoLevel;
        const char* out;
    };
    for (const Case c : {Case{1.0, "Canvas/Garage/Play"}, Case{5.0, "Canvas/Garage/Back"}}) {
        SCOPED_TRACE(std::string(c.out) + " after " + std::to_string(c.intoLevel) + " s");
        if (!Find("Canvas/Gameplay")->ActiveSelf())
            IntoTheWorld();
        const int markers = int(Find("Missions")->ChildCount());
        IntoLevel1(c.intoLevel);
        Tap("Canvas/Gameplay/Garage");
        Seconds(1);
        Tap(c.out);
        if (std::string(c.out) == "Canvas/Garage/Back") {  // to the menu, and back in
            for (const char* b :
                 {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"})
                Tap(b);
        }
        ASSERT_TRUE(WaitFor("Canvas/Gameplay/Garage"));
        Seconds(12);  // past the accept's own 10 s
        EXPECT_EQ(Find("Level 1"), nullptr) << "the level object was left in the world";
        EXPECT_EQ(MarkersUp(), std::make_pair(markers, markers));
        EXPECT_FALSE(Global::GlobalManager::isOver);
        const Vector3 before = Player()->GetTransform().Position();
        Drive(1.0f, 2);
        EXPECT_GT(glm::distance(before, Player()->GetTransform().Position()), 5.0f)
            << "the car does not drive";
        EXPECT_EQ(NewErrors(), "");
    }
}

// The garage opened while the world's loading routine is still under way stays up: the routine
// does not throw the player back to the drive.
TEST_F(LeavingTheDrive, TheGarageOpenedWhileTheWorldArrivesStaysUp) {
    for (int i = 0; i < 600 && !Shown("Canvas/Privacy/Accept"); ++i)
        Frames(1);
    Tap("Canvas/Privacy/Accept");
    Tap("Canvas/Menu/Play");
    Tap("Canvas/Mode/Free Ride");
    Tap("Canvas/Level/Day City");
    ASSERT_TRUE(WaitFor("Canvas/Gameplay/Garage", 2));
    Tap("Canvas/Gameplay/Garage");
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Frames(1);
        ASSERT_EQ(ScreenName(), "Garage") << frame / 60.0 << " s after the garage opened";
    }
    EXPECT_EQ(NewErrors(), "");
}

// Garage, Back: the menu is up and the car still stands in the world. A car that drives into a
// mission marker there is offered nothing (the offer would lie over the menu, and START would lay
// a level out of sight); back on the drive the same marker offers its mission.
TEST_F(LeavingTheDrive, AMarkerOffersItsMissionOnlyOnTheDrive) {
    IntoTheWorld();
    Tap("Canvas/Gameplay/Garage");
    Tap("Canvas/Garage/Back");
    ASSERT_TRUE(WaitFor("Canvas/Menu/Play"));
    Global::GlobalManager::currentLevel = 3;
    PutCarAt("Missions/Start point 1");
    DriverInputProvider::Of(E()).Set("test", {.throttle = 0.6f});
    for (int frame = 0; frame < 3 * 60; ++frame) {
        Frames(1);
        ASSERT_FALSE(Shown("Canvas/Mission"))
            << frame / 60.0 << " s into the marker under the menu";
    }
    DriverInputProvider::Of(E()).Release("test");
    EXPECT_EQ(Global::GlobalManager::currentLevel, 3);
    EXPECT_EQ(ScreenName(), "Menu");

    for (const char* b : {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"})
        Tap(b);
    ASSERT_TRUE(WaitFor("Canvas/Gameplay/Garage"));
    Seconds(6);  // out of the marker's reach and 5 s for it to show again
    PutCarAt("Missions/Start point 1");
    Drive(0.6f, 2.5f);
    EXPECT_TRUE(Shown("Canvas/Mission"));
    EXPECT_EQ(Global::GlobalManager::currentLevel, 0);
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
