/*
 * Checks two byte-level helpers for player names. Utf8CutLength says how many bytes of a name fit
 * in a limit without splitting a UTF-8 character, and IsUtf8 says whether a whole byte string is
 * well-formed UTF-8. Each helper is driven by a table of named cases, and each case's title
 * becomes its test name.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One cut case: the name's bytes and the length Utf8CutLength must return for a limit of 15.
struct CutCase {
    const char* title;
    std::string bytes;
    std::size_t cut;
};

class Utf8CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8CutTest, KeepsAtMostFifteenBytesAndNeverEndsInsideACharacter)
{
    // The table keeps 15 bytes of a name, fewer when the 15th would end
    // inside a UTF-8 character; bytes that are not UTF-8 count one each.
    const CutCase& c = GetParam();
    EXPECT_EQ(Utf8CutLength(c.bytes, 15), c.cut);
}

// Traced: "RocketAcrossTheCut" holds 5 bytes and then three four-byte sequences, which end at 9,
// 13 and 17; 17 passes 15, so the cut is 13. In "BrokenSequenceAcrossTheCut" the lead byte at
// position 15 has no continuation byte after it, so it counts as one byte and the cut stays at 15.
INSTANTIATE_TEST_SUITE_P(
    Names, Utf8CutTest,
    ::testing::Values(CutCase{"Short", "noname", 6}, CutCase{"Ascii20", "abcdefghijklmnopqrst", 15},
                      CutCase{"SlovakFits", "\xC4\x8C" "ech \xC4\xBD" "ubo\xC5\xA1", 13},
                      CutCase{"TwoByteCharacterAcrossTheCut", std::string(14, 'a') + "\xC4\x8C", 14},
                      CutCase{"TwoByteCharacterEndingAtTheCut", std::string(13, 'a') + "\xC4\x8C" "b", 15},
                      CutCase{"RocketAcrossTheCut", "Zo\xC3\xAB \xF0\x9F\x9A\x80\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80", 13},
                      CutCase{"ThreeByteCharacterAcrossTheCut", std::string(14, 'a') + "\xE2\x82\xAC", 14},
                      CutCase{"Latin1LongName", "\xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8ve", 15},
                      CutCase{"Latin1ContinuationLikeByteAtTheCut", std::string(14, 'a') + "\xB0\xB0", 15},
                      CutCase{"BrokenSequenceAcrossTheCut", std::string(14, 'a') + "\xC4" "a", 15}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.title); });

// One validity case: the bytes and whether IsUtf8 must accept them; the empty string counts as
// valid.
struct ValidCase {
    const char* title;
    std::string bytes;
    bool valid;
};

class IsUtf8Test : public ::testing::TestWithParam<ValidCase> {};

TEST_P(IsUtf8Test, AcceptsOnlyWellFormedUtf8)
{
    // Overlong forms, surrogates, code points above U+10FFFF and cut-off
    // sequences are not UTF-8: such names show as Latin-1.
    EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, IsUtf8Test,
    ::testing::Values(ValidCase{"Empty", "", true}, ValidCase{"Ascii", "Eva 7", true},
                      ValidCase{"Slovak", "\xC4\x8C" "ech \xC4\xBD" "ubo\xC5\xA1", true},
                      ValidCase{"Rocket", "\xF0\x9F\x9A\x80", true}, ValidCase{"Latin1", "\xE9l\xE8ve", false},
                      ValidCase{"Overlong", "\xC0\x80", false}, ValidCase{"Surrogate", "\xED\xA0\x80", false},
                      ValidCase{"AboveUnicode", "\xF4\x90\x80\x80", false}, ValidCase{"CutOff", "a\xE2\x82", false},
                      ValidCase{"LoneContinuation", "\x80", false}),
    [](const ::testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.title); });

}  // namespace
