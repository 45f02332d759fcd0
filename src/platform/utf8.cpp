/*
 * Checks UTF-8 one sequence at a time: Utf8SequenceLength judges a sequence by its lead byte, the
 * range of its second byte and its continuation bytes. IsUtf8 walks a string with it, and
 * Utf8CutLength uses it to move a cut back to the start of a sequence the cut would split.
 */
#include "platform/utf8.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t Utf8SequenceLength(const std::string& bytes, std::size_t at)
{
    if (at >= bytes.size())
        return 0;
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The range of the second byte, narrower after some leads (no overlong
    // forms, no surrogates, nothing above U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The whole sequence must fit before any of its bytes is read.
    if (at + length > bytes.size())
        return 0;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(bytes[at + i])))
            return 0;
    }
    return length;
}

bool IsUtf8(const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t Utf8CutLength(const std::string& bytes, std::size_t maxLength)
{
    if (bytes.size() <= maxLength)
        return bytes.size();
    // Back from the first byte that goes to the lead of its sequence.
    std::size_t lead = maxLength;
    // Steps back at most three bytes, the most continuation bytes one sequence holds. With the
    // bytes 'a', 'b', 0xC3, 0xA9 and maxLength 3, byte 3 is a continuation, so lead stops at 2.
    while (lead > 0 && maxLength - lead < 3 && IsContinuation(static_cast<unsigned char>(bytes[lead])))
        --lead;
    // In that example the sequence at 2 is 2 long and 2 + 2 > 3, so the cut moves to 2. Bytes that
    // are not well-formed give length 0 and keep maxLength.
    if (lead < maxLength && lead + Utf8SequenceLength(bytes, lead) > maxLength)
        return lead;
    return maxLength;
}
