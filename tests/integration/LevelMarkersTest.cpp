// The open world's mission markers around a level in the shipped scenes: a mission accepted
// from inside its marker, failed and restarted, then won. No marker shows while the restarted
// level runs, and once the level is over every marker stands in the world again, visible part
// included.
#include <gtest/gtest.h>

#include "integration/ShippedGameplay.h"

using namespace Platform;

namespace {

class LevelMarkers : public TestSupport::ShippedGameplay {};

TEST_F(LevelMarkers, AcceptedFromInsideFailedRestartedAndWon) {
    IntoTheWorld();
    const int markers = int(Find("Missions")->ChildCount());
    ASSERT_EQ(MarkersUp(), std::make_pair(markers, markers));

    // Into mission 1's marker, and START while the car is still inside it.
    PutCarAt("Missions/Start point 1");
    Drive(0.6f, 2.5f);
    Tap("Canvas/Mission/Accept");
    Seconds(4);
    EXPECT_EQ(MarkersUp().first, 0) << "hidden during the level";

    // Off the course: failed, a few seconds on the fail screen, and back in with Restart.
    PutCarAt("Level 1/Fail zone 1");
    ASSERT_TRUE(WaitFor("Canvas/Fail/Restart"));
    Seconds(4);
    Tap("Canvas/Fail/Restart");
    for (int frame = 0; frame < 14 * 60; ++frame) {
        Frames(1);
        ASSERT_EQ(MarkersUp().first, 0) << frame / 60.0 << " s into the restarted level";
    }

    // Won: the complete screen, back to free driving, and ten seconds later every marker is up.
    PutCarAt("Level 1/Finish");
    Tap("Canvas/Complete/Next");
    Seconds(10.5);
    EXPECT_EQ(MarkersUp(), std::make_pair(markers, markers));
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
