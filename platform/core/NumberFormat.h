// NumberFormat: the one place for the number texts the game prints.
//  - General: up to seven significant digits, no grouping, trailing zeros dropped, scientific
//    ("1.234568E+07") once the exponent reaches 7 or falls below -5. 22.5 -> "22.5", 150 -> "150".
//  - Fixed1 ("0.0"): one digit after the point, halves away from zero. 1.25 -> "1.3".
//    A value that rounds to zero prints without a sign: -0.04 -> "0.0".
//  - PercentP0 ("P0"): value x 100 to the nearest whole number (halves away from zero), grouped
//    in thousands, with a percent sign: 0.5 -> "50%", 0.996 -> "100%".
//
// The Write forms put the same text into a caller's buffer of kBufferSize characters and answer
// its length, and FixedText builds a line from them in place: texts made in play (a stunt's
// payment) with no allocation.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace Platform::NumberFormat {

constexpr size_t kBufferSize = 64;  // a number's text and its terminating zero

std::string General(double value);
std::string Fixed1(double value);
size_t WriteGeneral(double value, char (&out)[kBufferSize]);
size_t WriteFixed1(double value, char (&out)[kBufferSize]);

// A line of at most N characters built in place; what goes past the end is cut off.
template <size_t N>
class FixedText {
public:
    FixedText& Append(std::string_view text) {
        const size_t n = std::min(text.size(), N - size_);
        std::memcpy(chars_ + size_, text.data(), n);
        size_ += n;
        return *this;
    }
    FixedText& AppendGeneral(double value) {
        char number[kBufferSize];
        return Append({number, WriteGeneral(value, number)});
    }
    FixedText& AppendInteger(long long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return Append({digits, size_t(end - digits)});
    }
    FixedText& AppendFixed1(double value) {
        char number[kBufferSize];
        return Append({number, WriteFixed1(value, number)});
    }
    std::string_view View() const { return {chars_, size_}; }

private:
    char chars_[N];
    size_t size_ = 0;
};
std::string PercentP0(double value);
// Integer in decimal digits, as the game writes counts and cash.
std::string Integer(long long value);
// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigit(char c);

}  // namespace Platform::NumberFormat
