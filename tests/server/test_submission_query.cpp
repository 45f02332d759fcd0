/*
 * Tests how a request target is split and how its query becomes a Submission, or a Malformed with
 * a reason. Queries are built the way the game builds them: the name is percent-encoded, and the
 * hash is the MD5 hex of game id, name, score digits and suffix joined without separators.
 * SignatureMatches recomputes that hash with a given suffix and compares it with the one sent.
 * DecodeSubmission checks only the form of the hash, so an arbitrary hash of the right shape still
 * decodes.
 */
#include "submission_query.h"

#include "submission/md5.h"
#include "submission/percent_coding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>

namespace {

using scores::DecodeSubmission;
using scores::Malformed;
using scores::Submission;

// A 22-character test suffix; a suffix differing only in its last character must fail the match.
const std::string suffix = "0123456789abcdefghij!~";

// Hashes the raw bytes, so the name goes in before it is percent-encoded.
std::string Hash(const std::string& id, const std::string& name, const std::string& score)
{
    return submission::Md5Hex(id + name + score + suffix);
}

std::string Query(const std::string& name, const std::string& score)
{
    return "hra=vexolan_v2.0&meno=" + submission::PercentEncode(name) + "&score=" + score
        + "&hash=" + Hash("vexolan_v2.0", name, score);
}

TEST(SplitTarget, CutsAtTheFirstQuestionMark)
{
    // Only the first question mark splits; later ones stay in the query.
    const scores::Target target = scores::SplitTarget("/a/b.php?x=1?y=2");
    EXPECT_EQ(target.path, "/a/b.php");
    EXPECT_EQ(target.query, "x=1?y=2");
    EXPECT_EQ(scores::SplitTarget("/").path, "/");
    EXPECT_EQ(scores::SplitTarget("/").query, "");
}

TEST(DecodeSubmission, TheGamesOwnQueryGivesItsBytesAndScore)
{
    // Id and name come back as the bytes typed; the score's digits are kept as sent for the hash.
    const std::string name = "Ace & Co \xE9\xC3\xA9 <b>";
    // The ampersand, spaces and markup would break the query unencoded. Query encodes them, and
    // decoding gives the original bytes back.
    const auto decoded = DecodeSubmission(Query(name, "-42"));
    ASSERT_TRUE(std::holds_alternative<Submission>(decoded));
    const Submission& submission = std::get<Submission>(decoded);
    EXPECT_EQ(submission.gameId, "vexolan_v2.0");
    EXPECT_EQ(submission.name, name);
    EXPECT_EQ(submission.score, -42);
    EXPECT_EQ(submission.scoreText, "-42");
    EXPECT_TRUE(scores::SignatureMatches(submission, suffix));
    EXPECT_FALSE(scores::SignatureMatches(submission, "0123456789abcdefghij!!"));
}

TEST(DecodeSubmission, FieldsInAnyOrderWithOthersIgnoredAndEmptyNameAllowed)
{
    const std::string hash = Hash("vexolan_v2.0", "", "0");
    // Empty pieces between and after ampersands are skipped, and the unknown x=1 is ignored.
    const auto decoded = DecodeSubmission("hash=" + hash + "&x=1&&score=0&meno=&hra=vexolan_v2.0&");
    ASSERT_TRUE(std::holds_alternative<Submission>(decoded));
    EXPECT_EQ(std::get<Submission>(decoded).name, "");
    EXPECT_TRUE(scores::SignatureMatches(std::get<Submission>(decoded), suffix));
}

TEST(SignatureMatches, HexDigitsCompareWithoutRegardToCase)
{
    // The game sends upper case; a client sending lower case is just as right, a changed digit is not.
    Submission submission = std::get<Submission>(DecodeSubmission(Query("noname", "12")));
    for (char& c : submission.hash)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Hash gives upper-case hex, so lowering it changes the string, as this assertion confirms.
    ASSERT_NE(submission.hash, Hash("vexolan_v2.0", "noname", "12"));
    EXPECT_TRUE(scores::SignatureMatches(submission, suffix));
    // Changing the last of the 32 digits must make the match fail.
    submission.hash[31] = submission.hash[31] == '0' ? '1' : '0';
    EXPECT_FALSE(scores::SignatureMatches(submission, suffix));
}

TEST(SignatureMatches, TheHashCoversTheScoreDigitsAsSent)
{
    // "007" is the score 7, signed as "007": a hash made over "7" does not fit it.
    const std::string query = "hra=g&meno=n&score=007&hash=" + Hash("g", "n", "7");
    const auto decoded = DecodeSubmission(query);
    ASSERT_TRUE(std::holds_alternative<Submission>(decoded));
    EXPECT_EQ(std::get<Submission>(decoded).score, 7);
    // Parsing gives 7, but the signature uses the sent text "007", so a hash over "7" fails.
    EXPECT_FALSE(scores::SignatureMatches(std::get<Submission>(decoded), suffix));
}

// A title for failure output and a piece of the reason expected in the Malformed.
struct MalformedCase {
    const char* title;
    std::string query;
    const char* reason;  // a piece of the reason given
};

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, IsRefusedWithItsReason)
{
    const auto decoded = DecodeSubmission(GetParam().query);
    ASSERT_TRUE(std::holds_alternative<Malformed>(decoded)) << GetParam().title;
    EXPECT_NE(std::get<Malformed>(decoded).reason.find(GetParam().reason), std::string::npos)
        << std::get<Malformed>(decoded).reason;
}

// A hash of the right form, so each case below is refused only for its own fault.
const std::string goodHash(32, 'A');

// The cases set the rules. Every field is required and may appear only once, and a key counts
// after percent-decoding. Escapes must be complete hex pairs in keys and values. The score is
// plain decimal within 32 bits, with an optional minus but no plus or spaces. The hash is 32 hex
// digits, the game id is 1 to 64 bytes, and the name is at most 1024 bytes.
INSTANTIATE_TEST_SUITE_P(
    Queries, MalformedTest,
    ::testing::Values(
        MalformedCase{"empty", "", "missing field hra"},
        MalformedCase{"no name", "hra=g&score=1&hash=" + goodHash, "missing field meno"},
        MalformedCase{"no score", "hra=g&meno=n&hash=" + goodHash, "missing field score"},
        MalformedCase{"no hash", "hra=g&meno=n&score=1", "missing field hash"},
        MalformedCase{"name twice", "hra=g&meno=a&meno=b&score=1&hash=" + goodHash, "repeated field meno"},
        MalformedCase{"name twice, once encoded", "hra=g&meno=a&m%65no=b&score=1&hash=" + goodHash,
                      "repeated field meno"},
        MalformedCase{"cut escape", "hra=g&meno=a%2&score=1&hash=" + goodHash, "percent-encoding"},
        MalformedCase{"non-hex escape", "hra=g&meno=%zz&score=1&hash=" + goodHash, "percent-encoding"},
        MalformedCase{"bad escape in a key", "hra=g&me%no=a&meno=a&score=1&hash=" + goodHash, "percent-encoding"},
        MalformedCase{"score with letters", "hra=g&meno=n&score=12a&hash=" + goodHash, "32-bit"},
        MalformedCase{"score empty", "hra=g&meno=n&score=&hash=" + goodHash, "32-bit"},
        MalformedCase{"score just a sign", "hra=g&meno=n&score=-&hash=" + goodHash, "32-bit"},
        MalformedCase{"score with plus", "hra=g&meno=n&score=%2B5&hash=" + goodHash, "32-bit"},
        MalformedCase{"score above 32 bits", "hra=g&meno=n&score=2147483648&hash=" + goodHash, "32-bit"},
        MalformedCase{"score below 32 bits", "hra=g&meno=n&score=-2147483649&hash=" + goodHash, "32-bit"},
        MalformedCase{"score with spaces", "hra=g&meno=n&score=%201&hash=" + goodHash, "32-bit"},
        MalformedCase{"hash too short", "hra=g&meno=n&score=1&hash=ABC", "32 hexadecimal"},
        MalformedCase{"hash not hex", "hra=g&meno=n&score=1&hash=" + std::string(32, 'G'), "32 hexadecimal"},
        MalformedCase{"empty game id", "hra=&meno=n&score=1&hash=" + goodHash, "game id"},
        MalformedCase{"game id too long", "hra=" + std::string(65, 'g') + "&meno=n&score=1&hash=" + goodHash, "game id"},
        MalformedCase{"name too long", "hra=g&meno=" + std::string(1025, 'n') + "&score=1&hash=" + goodHash,
                      "name is longer"}));

TEST(DecodeSubmission, TheScoreRangeEndsAreAccepted)
{
    // Leading zeros and a minus zero are accepted, and both ends of the 32-bit range fit.
    for (const auto& [text, value] : {std::pair<std::string, std::int32_t>{"2147483647", INT32_MAX},
                                      {"-2147483648", INT32_MIN}, {"-0", 0}, {"0000000000", 0}}) {
        const auto decoded = DecodeSubmission("hra=g&meno=n&score=" + text + "&hash=" + goodHash);
        ASSERT_TRUE(std::holds_alternative<Submission>(decoded)) << text;
        EXPECT_EQ(std::get<Submission>(decoded).score, value) << text;
    }
    // 1024 name bytes and 64 id bytes are still taken.
    const auto longest = DecodeSubmission("hra=" + std::string(64, 'g') + "&meno=" + std::string(1024, 'n')
                                          + "&score=1&hash=" + goodHash);
    EXPECT_TRUE(std::holds_alternative<Submission>(longest));
}

}  // namespace
