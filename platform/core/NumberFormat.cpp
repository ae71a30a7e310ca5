#include "platform/core/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform::NumberFormat {

namespace {

std::string TrimZeros(std::string s) {
    if (s.find('.') == std::string::npos)
        return s;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Rounds half away from zero at `decimals` places (printf rounds half to even on the binary
// value, which a player reading "2.5" would not expect for 2.45 stored as 2.4500000476).
double RoundAway(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::copysign(std::floor(std::fabs(v) * scale + 0.5), v) / scale;
}

std::string Grouped(long long whole) {
    std::string digits = std::to_string(std::llabs(whole));
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    if (whole < 0)
        out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string General(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0)
        return "0";
    char buf[64];
    // Seven significant digits first, then decide the notation from the rounded exponent.
    std::snprintf(buf, sizeof buf, "%.6e", value);
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    if (exponent > -5 && exponent < 7) {
        std::snprintf(buf, sizeof buf, "%.*f", 6 - exponent, value);
        std::string s = TrimZeros(buf);
        return s == "-0" ? "0" : s;
    }
    std::string mantissa(buf, std::strchr(buf, 'e'));
    mantissa = TrimZeros(mantissa);
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buf;
}

std::string Fixed1(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    double r = RoundAway(value, 1);
    if (r == 0.0)
        r = 0.0;  // drop the sign of a negative zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    return buf;
}

std::string PercentP0(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    double r = RoundAway(value * 100.0, 0);
    if (r == 0.0)
        r = 0.0;
    return Grouped(static_cast<long long>(r)) + "%";
}

std::string Integer(long long value) {
    return std::to_string(value);
}

}  // namespace Platform::NumberFormat
