#include "hidden_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::int32_t lowest = -(INT32_MAX / Tcoded::M) - Tcoded::K;  // ceil(-2^31 / M) - K
constexpr std::int32_t highest = INT32_MAX / Tcoded::M - Tcoded::K;

std::int32_t StoredWord(const Tcoded& coded)
{
    std::int32_t word;
    static_assert(sizeof(Tcoded) == sizeof word);
    std::memcpy(&word, &coded, sizeof word);
    return word;
}

TEST(Tcoded, ValuesOfTheRangeReadBackExactly)
{
    // Every value inside the representable range, negative ones and both
    // bounds included, decodes to exactly what was stored.
    for (std::int32_t value : {0, 1, -1, 12, 2549, 2550, -40000, lowest, highest}) {
        Tcoded coded(0);
        coded.SetValue(value);
        EXPECT_EQ(coded.GetValue(), value) << value;
    }
}

TEST(Tcoded, TheScoreNeverStandsInMemoryAsItself)
{
    // The stored word is (v + K) * M, so 0 is not kept as 0 and 12 not as 12.
    Tcoded zero(0);
    EXPECT_EQ(StoredWord(zero), Tcoded::K * Tcoded::M);
    Tcoded twelve(12);
    EXPECT_NE(StoredWord(twelve), 12);
    EXPECT_EQ(StoredWord(twelve) % Tcoded::M, 0);
}

TEST(Tcoded, CountingUpByOneReachesN)
{
    // The game adds kills as SetValue(GetValue() + 1).
    Tcoded score(0);
    for (int i = 0; i < 3000; ++i)
        score.SetValue(score.GetValue() + 1);
    EXPECT_EQ(score.GetValue(), 3000);
}

TEST(Tcoded, OutsideTheRangeWrapsWithoutError)
{
    // One above the upper bound no longer fits the word: it reads back as a
    // different number, silently.
    Tcoded coded(0);
    coded.SetValue(highest + 1);
    EXPECT_NE(coded.GetValue(), highest + 1);
    coded.SetValue(lowest - 1);
    EXPECT_NE(coded.GetValue(), lowest - 1);
}

}  // namespace
