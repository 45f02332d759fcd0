#pragma once

// The percent-coding of a score submission's query values. The game encodes
// the game id and the name with it; the score server decodes them back to the
// same bytes.

#include <optional>
#include <string>
#include <string_view>

namespace submission {

// Every byte but the letters, digits, '-', '.', '_' and '~' as '%' and two
// upper-case hex digits.
std::string PercentEncode(const std::string& text);

// The bytes a query value stands for: each '%' and two hex digits (either
// case) is one byte, every other byte stands for itself ('+' too: the game
// never sends a space as '+', so a '+' is taken literally). Nothing when a
// '%' is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view encoded);

}  // namespace submission
