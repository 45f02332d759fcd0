#include "platform/rtl.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Random, FollowsTheGeneratorFromSeed47)
{
    // The game replays only if every draw matches the original generator.
    RandSeed = 47;
    EXPECT_EQ(Random(250), 118);
    EXPECT_EQ(RandSeed, 2039495916u);
    EXPECT_EQ(Random(2), 0);
    EXPECT_EQ(RandSeed, 110813341u);
    EXPECT_EQ(Random(500), 456);
    EXPECT_EQ(RandSeed, 3921630994u);
}

TEST(Random, ZeroRangeGivesZeroAndStillAdvances)
{
    // Random(0) is drawn when the enemy level wraps to 0.
    RandSeed = 47;
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandSeed, 2039495916u);
}

TEST(Random, StaysBelowItsRange)
{
    // Whatever the state, a draw lies in [0, n).
    RandSeed = 0xFFFFFFFFu;
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t value = Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
    }
}

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // Rounding decides sprite positions and enemy speeds; halves go to even.
    const std::vector<std::pair<long double, std::int64_t>> cases{
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {10.5L, 10}, {11.5L, 12}, {1000.5L, 1000}, {1100.55L, 1101}, {0.49999999L, 0}, {75.0L, 75},
        {50 * 1.5L, 75}, {75 * 1.5L, 112}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Round(value), expected) << static_cast<double>(value);
}

TEST(IntToText, DecimalAndUpperCaseHex)
{
    // Scores and hash bytes are written with these.
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToHex(0xab, 2), "AB");
    EXPECT_EQ(IntToHex(5, 2), "05");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
}

TEST(FloatToStr, GeneralFormatWithFifteenDigits)
{
    // The MPF figure and its message print through this.
    SetDecimalSeparator('.');
    const std::vector<std::pair<long double, std::string>> cases{
        {17, "17"},
        {1.0L / 3, "0.333333333333333"},
        {10.5L, "10.5"},
        {-10.5L, "-10.5"},
        {0, "0"},
        {2.0L / 3, "0.666666666666667"},
        {100.0L / 7, "14.2857142857143"},
        {1e15L, "1E15"},
        {123456789012345.0L, "123456789012345"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {1.5e-7L, "1.5E-7"},
        {16.99L, "16.99"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FloatToStr(value), expected) << static_cast<double>(value);
}

TEST(FloatToStr, UsesTheLocalesDecimalSeparator)
{
    // A player with a comma locale sees 10,5.
    SetDecimalSeparator(',');
    EXPECT_EQ(FloatToStr(10.5L), "10,5");
    SetDecimalSeparator('.');
}

TEST(FloatDivide, DivisionByZeroRaises)
{
    // The mean frame time divides; nothing may turn into an infinity or a NaN.
    EXPECT_EQ(FloatDivide(30, 3), 10);
    EXPECT_THROW(FloatDivide(1, 0), EZeroDivide);
    EXPECT_THROW(FloatDivide(0, 0), EInvalidOp);
}

}  // namespace
