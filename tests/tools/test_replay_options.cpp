// The command line of vexolan-replay.

#include "options.h"

#include "hidden_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Every option reaches its field, with the values as typed.
TEST(ReplayOptions, EveryOptionSetsItsField)
{
    ReplayOptions options = ParseOptions({"--assets", "art", "--ticks", "20000", "--input", "keys.txt", "--seed",
                                          "4294967295", "--mute", "--start-score", "2549", "--trace", "-", "--frames",
                                          "pics", "--every", "7", "--bench"});
    EXPECT_EQ(options.assets, "art");
    EXPECT_EQ(options.ticks, 20000);
    EXPECT_EQ(options.input, "keys.txt");
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.startScore, 2549);
    EXPECT_EQ(options.trace, "-");
    EXPECT_EQ(options.frames, "pics");
    EXPECT_EQ(options.every, 7);
    EXPECT_TRUE(options.bench);
}

// Without options: 1000 ticks, seed 47, sound on, no script, no trace, no pictures.
TEST(ReplayOptions, DefaultsWithoutOptions)
{
    ReplayOptions options = ParseOptions({});
    EXPECT_EQ(options.assets, "");
    EXPECT_EQ(options.ticks, 1000);
    EXPECT_EQ(options.input, "");
    EXPECT_EQ(options.seed, 47u);
    EXPECT_FALSE(options.mute);
    EXPECT_EQ(options.startScore, 0);
    EXPECT_EQ(options.trace, "");
    EXPECT_EQ(options.frames, "");
    EXPECT_EQ(options.every, 1);
    EXPECT_FALSE(options.bench);
}

// The start score goes from 0 up to the highest value the scrambled score
// holds: that one reads back as itself, the next one would not.
TEST(ReplayOptions, StartScoreUpToTheHighestTheScoreHolds)
{
    EXPECT_EQ(highestStartScore, 230678);
    EXPECT_EQ(Tcoded(highestStartScore).GetValue(), highestStartScore);
    EXPECT_NE(Tcoded(highestStartScore + 1).GetValue(), highestStartScore + 1);
    EXPECT_EQ(ParseOptions({"--start-score", "0"}).startScore, 0);
    EXPECT_EQ(ParseOptions({"--start-score", "230678"}).startScore, 230678);
}

// Zero ticks is a valid run: only the record of tick 0.
TEST(ReplayOptions, ZeroTicksAccepted)
{
    EXPECT_EQ(ParseOptions({"--ticks", "0"}).ticks, 0);
    EXPECT_EQ(ParseOptions({"--seed", "0"}).seed, 0u);
}

struct BadOptions {
    Args args;
    std::string message;  // a piece of the error text that names the fault
};

class ReplayOptionsRejected : public testing::TestWithParam<BadOptions> {};

// A wrong command line is refused with a message naming the option at fault.
TEST_P(ReplayOptionsRejected, NamesTheFault)
{
    const BadOptions& bad = GetParam();
    try {
        ParseOptions(bad.args);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayOptionsRejected,
    testing::Values(BadOptions{{"--speed", "3"}, "unknown option \"--speed\""},
                    BadOptions{{"ticks"}, "unknown option \"ticks\""},
                    BadOptions{{"--ticks"}, "--ticks needs a value"},
                    BadOptions{{"--ticks", "ten"}, "--ticks needs a whole number"},
                    BadOptions{{"--ticks", "-1"}, "--ticks needs a whole number"},
                    BadOptions{{"--ticks", "12x"}, "not \"12x\""},
                    BadOptions{{"--ticks", ""}, "--ticks needs a whole number"},
                    BadOptions{{"--ticks", "99999999999999999999"}, "--ticks needs a whole number"},
                    BadOptions{{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
                    BadOptions{{"--seed", "-5"}, "--seed needs a whole number"},
                    BadOptions{{"--start-score", "-1"}, "--start-score needs a whole number from 0 to 230678, not \"-1\""},
                    BadOptions{{"--start-score", "230679"}, "--start-score needs a whole number from 0 to 230678"},
                    BadOptions{{"--start-score", "2549.0"}, "--start-score needs a whole number"},
                    BadOptions{{"--start-score"}, "--start-score needs a value"},
                    BadOptions{{"--every", "0", "--frames", "f"}, "--every needs a whole number from 1"},
                    BadOptions{{"--every", "3"}, "--every needs --frames"},
                    BadOptions{{"--input"}, "--input needs a value"},
                    BadOptions{{"--trace", ""}, "--trace needs a non-empty value"},
                    BadOptions{{"--assets", ""}, "--assets needs a non-empty value"}));

}  // namespace
