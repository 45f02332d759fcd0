// The score server's decoding of what a client sends: the request target
// split into path and query, the query into a submission, and the name shown
// as text. Whatever the bytes, nothing crashes, and what is decoded holds:
// an accepted submission re-encodes to values that decode to the same bytes,
// its score reads back from its digits, and a shown name is valid UTF-8
// holding no markup after escaping.

#include "name_text.h"
#include "submission_query.h"

#include "submission/percent_coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

bool IsUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4                                                                 ? 4
                                                                                                           : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckShown(const std::string& bytes)
{
    const std::string shown = scores::DisplayText(bytes);
    Check(IsUtf8(shown));
    for (const char c : shown)
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    const std::string escaped = scores::HtmlEscape(shown);
    Check(escaped.find_first_of("<>\"'") == std::string::npos);
    const std::string json = scores::JsonString(shown);
    Check(json.size() >= 2 && json.front() == '"' && json.back() == '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string target(reinterpret_cast<const char*>(data), size);
    const scores::Target split = scores::SplitTarget(target);
    Check(split.path.size() <= target.size());

    const auto decoded = scores::DecodeSubmission(split.query);
    if (const auto* submission = std::get_if<scores::Submission>(&decoded)) {
        Check(submission::PercentDecode(submission::PercentEncode(submission->name)) == submission->name);
        Check(submission::PercentDecode(submission::PercentEncode(submission->gameId)) == submission->gameId);
        Check(!submission->gameId.empty() && submission->gameId.size() <= scores::maxGameIdBytes);
        Check(submission->name.size() <= scores::maxNameBytes);
        Check(std::strtoll(submission->scoreText.c_str(), nullptr, 10) == submission->score);
        Check(submission->hash.size() == 32);
        scores::SignatureMatches(*submission, "0123456789012345678901");
        CheckShown(submission->name);
        CheckShown(submission->gameId);
    } else {
        Check(!std::get<scores::Malformed>(decoded).reason.empty());
    }
    if (const auto bytes = submission::PercentDecode(split.query))
        CheckShown(*bytes);
    CheckShown(target);
    return 0;
}
