/*
 * Starts a countdown routine on activation that rewrites the text before each wait.
 */
#include "game/hud/AutoDisable.h"

#include <string>

#include "game/flow/Missing.h"

void AutoDisable::OnEnable() {
    StartRoutine(Disable());
}

Platform::Routine AutoDisable::Disable() {
    for (int n = 5; n >= 1; --n) {
        // Tested on each pass: without a text the panel logs five times and still closes on
        // schedule.
        if (timerText)
            timerText->SetText("Auto Disable After " + std::to_string(n) +
                               (n == 1 ? " Second." : " Seconds."));
        else
            Game::LogMissing("AutoDisable",
                             "the countdown text (timerText) of " + GetSceneObject().Path());
        co_await wait;
    }
    GetSceneObject().SetActive(false);
}
