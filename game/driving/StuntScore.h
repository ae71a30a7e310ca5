// StuntScore: the arithmetic every stunt payment shares. The whole speed is the car's km/h
// truncated toward zero; cash is paid as a score truncated toward zero into a 32-bit integer
// (scores beyond its range, or not a number, pay the nearest limit or nothing).
#pragma once

#include <cstdint>

namespace Game::Driving {

// 80.7 km/h -> 80.
float WholeSpeed(float kmh);
// 22.5 -> 22, -0.9 -> 0.
int32_t CashOf(float score);
// Adds `score` (truncated) to the cash balance and shows the new balance on the HUD, if there
// is a UIManager (else an error line names what was not shown).
void PayScore(float score);

}  // namespace Game::Driving
