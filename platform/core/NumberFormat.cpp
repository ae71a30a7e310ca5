#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform::NumberFormat {

namespace {

// Drops the trailing zeros of a decimal text of `n` characters (and the point if nothing is left
// after it); the new length.
size_t TrimZeros(char* s, size_t n) {
    if (!std::memchr(s, '.', n))
        return n;
    while (n > 0 && s[n - 1] == '0')
        --n;
    if (n > 0 && s[n - 1] == '.')
        --n;
    s[n] = '\0';
    return n;
}

size_t Put(const char* text, char (&out)[kBufferSize]) {
    const size_t n = std::min(std::strlen(text), kBufferSize - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

// snprintf's answer as the length of what it wrote into `out`.
size_t Written(int n) {
    return n < 0 ? 0 : std::min(size_t(n), kBufferSize - 1);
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

size_t WriteGeneral(double value, char (&out)[kBufferSize]) {
    if (std::isnan(value))
        return Put("NaN", out);
    if (std::isinf(value))
        return Put(value > 0 ? "Infinity" : "-Infinity", out);
    if (value == 0.0)
        return Put("0", out);
    // Seven significant digits first, then decide the notation from the rounded exponent.
    std::snprintf(out, kBufferSize, "%.6e", value);
    const char* e = std::strchr(out, 'e');
    int exponent = std::atoi(e + 1);
    if (exponent > -5 && exponent < 7) {
        size_t n =
            TrimZeros(out, Written(std::snprintf(out, kBufferSize, "%.*f", 6 - exponent, value)));
        return n == 2 && out[0] == '-' && out[1] == '0' ? Put("0", out) : n;
    }
    size_t n = TrimZeros(out, size_t(e - out));
    return n + Written(std::snprintf(out + n, kBufferSize - n, "E%c%02d", exponent < 0 ? '-' : '+',
                                     std::abs(exponent)));
}

size_t WriteFixed1(double value, char (&out)[kBufferSize]) {
    if (std::isnan(value))
        return Put("NaN", out);
    if (std::isinf(value))
        return Put(value > 0 ? "Infinity" : "-Infinity", out);
    double r = RoundAway(value, 1);
    if (r == 0.0)
        r = 0.0;  // drop the sign of a negative zero
    return Written(std::snprintf(out, kBufferSize, "%.1f", r));
}

std::string General(double value) {
    char out[kBufferSize];
    return std::string(out, WriteGeneral(value, out));
}

std::string Fixed1(double value) {
    char out[kBufferSize];
    return std::string(out, WriteFixed1(value, out));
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace Platform::NumberFormat
