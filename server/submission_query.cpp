/*
 * Turns a submission's request target into checked fields, or into a one-line reason why it is
 * refused. SplitTarget cuts off the query, DecodeSubmission splits it into pairs, percent-decodes
 * them and validates the four known fields, and SignatureMatches then recomputes the MD5 over the
 * fields as sent plus the secret suffix it is given. No state is kept between calls.
 */
#include "submission_query.h"

#include "submission/md5.h"
#include "submission/percent_coding.h"

#include <array>
#include <optional>

namespace scores {

namespace {

// Indexes both the values array and fieldKeys, so fieldCount has to match the number of keys.
enum Field { gameIdField, nameField, scoreField, hashField, fieldCount };
constexpr std::array<std::string_view, fieldCount> fieldKeys = {"hra", "meno", "score", "hash"};

// Accepts an optional '-' and then 1 to 10 digits. Ten digits fit an int64 without overflow, so
// the range test comes after the loop. "-2147483648" passes, "2147483648" and "+5" fail, and "007"
// gives 7.
std::optional<std::int32_t> ParseScore(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    if (i == text.size() || text.size() - i > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// True for an empty text; the caller checks the length first.
bool IsHexDigits(std::string_view text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Lowers ASCII letters only, whatever the locale.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

Target SplitTarget(std::string_view target)
{
    // Only the first '?' splits, so any later '?' stays in the query; with none, the query is
    // empty.
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return {target, {}};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::variant<Submission, Malformed> DecodeSubmission(std::string_view query)
{
    std::array<std::optional<std::string>, fieldCount> values;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // Pairs are split on the raw '&' before decoding, so an encoded '&' or '=' stays inside a
        // value. Empty pairs, as in "a=1&&b=2", are skipped.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> key = submission::PercentDecode(pair.substr(0, equals));
        // A pair without '=' gets an empty value. Keys that are not fields must still decode, or
        // the whole query is refused.
        const std::optional<std::string> value =
            submission::PercentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!key || !value)
            return Malformed{"bad percent-encoding"};
        for (std::size_t field = 0; field < fieldCount; ++field) {
            if (*key != fieldKeys[field])
                continue;
            if (values[field])
                return Malformed{"repeated field " + std::string(fieldKeys[field])};
            values[field] = *value;
        }
    }
    // With several fields missing, the first in field order is the one reported.
    for (std::size_t field = 0; field < fieldCount; ++field) {
        if (!values[field])
            return Malformed{"missing field " + std::string(fieldKeys[field])};
    }

    Submission submission;
    submission.gameId = std::move(*values[gameIdField]);
    submission.name = std::move(*values[nameField]);
    submission.scoreText = std::move(*values[scoreField]);
    submission.hash = std::move(*values[hashField]);
    // The limits count decoded bytes. The name may be empty; the game id may not.
    if (submission.gameId.empty() || submission.gameId.size() > maxGameIdBytes)
        return Malformed{"the game id must be 1 to " + std::to_string(maxGameIdBytes) + " bytes"};
    if (submission.name.size() > maxNameBytes)
        return Malformed{"the name is longer than " + std::to_string(maxNameBytes) + " bytes"};
    const std::optional<std::int32_t> score = ParseScore(submission.scoreText);
    if (!score)
        return Malformed{"the score is not a 32-bit decimal integer"};
    submission.score = *score;
    // The hash keeps its case as sent, because the comparison folds case on both sides.
    if (submission.hash.size() != 32 || !IsHexDigits(submission.hash))
        return Malformed{"the hash is not 32 hexadecimal digits"};
    return submission;
}

bool SignatureMatches(const Submission& submission, const std::string& suffix)
{
    // The four parts are joined without separators, and the score is used as its sent digits, so
    // "007" and "7" sign differently.
    const std::string expected =
        submission::Md5Hex(submission.gameId + submission.name + submission.scoreText + suffix);
    if (expected.size() != submission.hash.size())
        return false;
    // Every digit is looked at, whatever the first difference.
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(Lower(expected[i]) ^ Lower(submission.hash[i]));
    return difference == 0;
}

}  // namespace scores
