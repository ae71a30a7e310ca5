// Number texts as the game shows them: general (seven significant digits), "0.0" and "P0".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/NumberFormat.h"

namespace NF = Platform::NumberFormat;

// Seven digits hide the float error of 0.1f, while 16777217 has eight and is rounded into exponent
// form. Small values change to an exponent between 0.0001 and 1e-5, and negative zero loses its
// sign.
TEST(NumberFormat, General) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-3.7, "-3.7"},
        {12.9, "12.9"},
        {0.1f, "0.1"},
        {1234567.0, "1234567"},
        {16777217.0, "1.677722E+07"},
        {0.5, "0.5"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {123.456789, "123.4568"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NF::General(c.value), c.text) << c.value;
}

// 2.25 is exact in binary, so it is a true tie. A value that rounds to zero, such as -0.04, drops
// its minus sign.
TEST(NumberFormat, FixedOneDecimalRoundsHalfAwayFromZero) {
    EXPECT_EQ(NF::Fixed1(0.0), "0.0");
    EXPECT_EQ(NF::Fixed1(2.25), "2.3");
    EXPECT_EQ(NF::Fixed1(-2.25), "-2.3");
    EXPECT_EQ(NF::Fixed1(99.96), "100.0");
    EXPECT_EQ(NF::Fixed1(-0.04), "0.0");
}

// 12.345 is 1234.5 percent: the half rounds up and the thousands get a comma.
TEST(NumberFormat, PercentWithoutDecimals) {
    EXPECT_EQ(NF::PercentP0(0.5), "50%");
    EXPECT_EQ(NF::PercentP0(0.005), "1%");
    EXPECT_EQ(NF::PercentP0(1.0), "100%");
    EXPECT_EQ(NF::PercentP0(12.345), "1,235%");
    EXPECT_EQ(NF::PercentP0(0.0), "0%");
}

// A line built in place reads as the same texts joined, and cuts off what does not fit.
TEST(NumberFormat, FixedTextJoinsTheSameTextsAndCutsOffAtItsEnd) {
    NF::FixedText<64> line;
    line.AppendFixed1(2.25).Append("M Cash :  ").AppendGeneral(-1.0 / 3.0);
    EXPECT_EQ(line.View(), NF::Fixed1(2.25) + "M Cash :  " + NF::General(-1.0 / 3.0));

    // The whole number would be "1.677722E+07", 12 characters; the first 8 fill the line, and the
    // later append adds nothing.
    NF::FixedText<8> shortLine;
    shortLine.AppendGeneral(16777217.0).Append("tail");
    EXPECT_EQ(shortLine.View(), "1.677722");
}
