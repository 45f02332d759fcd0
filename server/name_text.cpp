/*
 * Turns arbitrary bytes into displayable text, and that text into HTML or JSON string syntax.
 * DisplayText walks the bytes, decoding each well-formed UTF-8 sequence and taking any other byte
 * as a code point of its own. AppendShown re-encodes each code point, swapping control characters
 * for visible symbols, so the result is valid UTF-8 whatever the input. HtmlEscape and JsonString
 * then escape the characters that markup or string syntax would read specially.
 */
#include "name_text.h"

#include <cstdint>

namespace scores {

namespace {

// For example, 0x2400 gives E2 90 80: the top bits go into the lead byte and each lower 6 bits
// into a byte of the form 10xxxxxx.
void AppendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at the start of the bytes (2 to 4)
// with its code point, or 0 when there is none (ASCII included).
std::size_t Utf8Sequence(std::string_view bytes, std::uint32_t& codePoint)
{
    // Needs at least one byte; DisplayText only calls it while bytes remain.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0 and C1 could only start overlong two-byte forms, so the range starts at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input counts as no sequence, and its lead byte is then
    // taken alone.
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = at(i);
        // Only the second byte has a narrowed range: E0 80 80 is refused because after E0 it must
        // be at least A0.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

void AppendShown(std::string& out, std::uint32_t codePoint)
{
    // Control characters map into the U+2400 block, so tab (0x09) shows as U+2409. DEL becomes
    // U+2421 and 0x80 to 0x9F become U+FFFD. A lone byte such as 0xFF is shown as U+00FF, encoded
    // as C3 BF.
    if (codePoint < 0x20)
        AppendUtf8(out, 0x2400 + codePoint);
    else if (codePoint == 0x7F)
        AppendUtf8(out, 0x2421);
    else if (codePoint >= 0x80 && codePoint < 0xA0)
        AppendUtf8(out, 0xFFFD);
    else
        AppendUtf8(out, codePoint);
}

}  // namespace

std::string DisplayText(std::string_view bytes)
{
    std::string out;
    // Only a starting size: output grows whenever a single byte is re-encoded as two or three.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = Utf8Sequence(bytes.substr(i), codePoint);
        if (length == 0) {
            codePoint = static_cast<unsigned char>(bytes[i]);
            i += 1;
        } else {
            i += length;
        }
        AppendShown(out, codePoint);
    }
    return out;
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Quotes are escaped as well, so the text can also stand inside an attribute value.
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string JsonString(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            // Markup characters too, so the text is safe inside a page.
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                   && (static_cast<unsigned char>(text[i + 2]) == 0xA8
                       || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line in JavaScript.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            // Other bytes, non-ASCII ones included, pass through unchanged, so the output is valid
            // JSON only when the input is valid UTF-8, as DisplayText's output is.
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace scores
