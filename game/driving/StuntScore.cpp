/*
 * Reduces speeds and scores to whole numbers and credits them, updating the balance before the HUD
 * is looked up.
 */
#include "game/driving/StuntScore.h"

#include <cmath>
#include <limits>

#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"

namespace Game::Driving {

float WholeSpeed(float kmh) {
    return std::isfinite(kmh) ? std::trunc(kmh) : 0.0f;
}

int32_t CashOf(float score) {
    // Only NaN compares unequal to itself.
    if (!(score == score))
        return 0;
    // 2^31 is exact in a float; anything at or past it saturates.
    if (score >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (score <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // The range checks come first because casting a float outside int32_t's range is undefined
    // behaviour in C++.
    return static_cast<int32_t>(score);
}

void PayScore(float score) {
    int32_t cash = Global::GlobalManager::AddCash(CashOf(score));
    if (UI::UIManager* ui = UI::UIManager::Instance.Get()) {
        ui->ScoreUpdate(float(cash));
    } else {
        Platform::Log::Error("[stunts] no UIManager to show the cash; it was paid");
    }
}

}  // namespace Game::Driving
