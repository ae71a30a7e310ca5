// NumberFormat: the one place for the number texts the game prints.
//  - General: up to seven significant digits, no grouping, trailing zeros dropped, scientific
//    ("1.234568E+07") once the exponent reaches 7 or falls below -5. 22.5 -> "22.5", 150 -> "150".
//  - Fixed1 ("0.0"): one digit after the point, halves away from zero. 1.25 -> "1.3".
//    A value that rounds to zero prints without a sign: -0.04 -> "0.0".
//  - PercentP0 ("P0"): value x 100 to the nearest whole number (halves away from zero), grouped
//    in thousands, with a percent sign: 0.5 -> "50%", 0.996 -> "100%".
#pragma once

#include <string>

namespace Platform::NumberFormat {

std::string General(double value);
std::string Fixed1(double value);
std::string PercentP0(double value);
// Integer in decimal digits, as the game writes counts and cash.
std::string Integer(long long value);

}  // namespace Platform::NumberFormat
