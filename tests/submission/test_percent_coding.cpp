#include "submission/percent_coding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PercentDecode, TurnsEachEscapeIntoItsByteAndKeepsEveryOtherByte)
{
    // Escapes in either case give their byte; '+' and other bytes stand for themselves.
    const std::pair<std::string, std::string> cases[] = {
        {"vexolan_v2.0", "vexolan_v2.0"},
        {"a%20b%26c", "a b&c"},
        {"%2f%2F%3d", "//="},
        {"a+b", "a+b"},
        {"%E9%ff%00", std::string("\xE9\xFF\0", 3)},
        {"%25", "%"},
        {"%2525", "%25"},
        {"", ""},
    };
    for (const auto& [encoded, bytes] : cases)
        EXPECT_EQ(submission::PercentDecode(encoded), std::optional<std::string>(bytes)) << encoded;
}

TEST(PercentDecode, RefusesAPercentSignWithoutTwoHexDigits)
{
    // A cut or non-hex escape anywhere makes the whole value unreadable.
    for (const char* encoded : {"%", "%4", "abc%", "abc%4", "%G0", "%0G", "% 20", "%%41", "ok%zzok", "%-1"})
        EXPECT_EQ(submission::PercentDecode(encoded), std::nullopt) << encoded;
}

TEST(PercentCoding, DecodingWhatIsEncodedGivesBackEveryByte)
{
    // The game encodes, the server decodes: all 256 byte values survive the trip.
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string encoded = submission::PercentEncode(all);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
              std::string::npos);
    EXPECT_EQ(submission::PercentDecode(encoded), std::optional<std::string>(all));
}

}  // namespace
