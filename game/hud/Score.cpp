/*
 * Keeps the last cash amount shown as a float and polls for a different one.
 */
#include "game/hud/Score.h"

#include "game/flow/Missing.h"
#include "game/state/GlobalManager.h"

namespace Mossgrove {

void Score::OnEnable() {
    score = float(Global::GlobalManager::Cash());
    Write();
    StartRoutine(ScoreUpdate());
}

void Score::Write() {
    if (textMesh)
        textMesh->SetText(Global::GlobalManager::CashText(score));
    else
        Game::LogMissing("Score", "the cash text (textMesh) of " + GetSceneObject().Path());
}

Platform::Routine Score::ScoreUpdate() {
    for (;;) {
        co_await wait;
        const float cash = float(Global::GlobalManager::Cash());
        // Both sides come from the same float conversion, so exact comparison works; cash going
        // 500, 700, 500 between two checks causes no write.
        if (score != cash) {
            score = cash;
            Write();
        }
    }
}

}  // namespace Mossgrove
