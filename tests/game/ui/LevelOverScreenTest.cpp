#include <gtest/gtest.h>

#include "game/ui/LevelOverScreen.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;
using Game::UI::LevelOverScreen;
using Platform::Ads::AdFormat;

namespace {

class LevelOver : public GameSceneFixture {
protected:
    LevelOver() {
        back = &complete->GetSceneObject().AddComponent<LevelOverScreen>();
        back->returnScreen = gameplay;
    }
    // A level accepted and just won: the latch is set and the complete screen is up.
    void Won() {
        GlobalManager::currentLevel = 0;
        levels->AcceptLevelButton();
        GlobalManager::isOver = true;
        ui->ActivateScreen(complete);
        Frames(1);
    }
    LevelOverScreen* back = nullptr;
};

TEST_F(LevelOver, AWatchedDoubleRewardTakesThePlayerBackToDriving) {
    BeginWithAds();
    Won();
    levels->ClaimReward();
    Frames(5);
    EXPECT_TRUE(Shown(complete)) << "up until the video has paid";
    network.Reward();
    Frames(2);
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_TRUE(Shown(gameplay));
    EXPECT_FALSE(Shown(complete));
    EXPECT_EQ(ui->CurrentScreen(), gameplay);
}

TEST_F(LevelOver, WithoutAPaidVideoOrWhenOpenedOutsideALevelTheScreenStays) {
    BeginWithAds();
    Won();
    levels->ClaimReward();
    network.Close();  // closed without a reward
    Frames(3);
    EXPECT_TRUE(Shown(complete));
    EXPECT_TRUE(GlobalManager::isOver) << "Next still closes the level";

    // Shown while no level is over (the latch already clear): nothing to wait for.
    GlobalManager::isOver = false;
    ui->ActivateScreen(gameplay);
    ui->ActivateScreen(complete);
    Frames(3);
    EXPECT_TRUE(Shown(complete));
    EXPECT_EQ(Errors(""), 0);
}

}  // namespace
