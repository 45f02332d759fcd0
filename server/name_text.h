#pragma once

// Names and game ids are bytes as the players typed them. They are shown as
// text, never as markup: every valid UTF-8 sequence as its character, every
// other byte as its Latin-1 character, control characters as visible
// stand-ins, and the result escaped for the page or the JSON that holds it.

#include <string>
#include <string_view>

namespace scores {

// The bytes as UTF-8 text: valid UTF-8 sequences kept, other bytes read as
// Latin-1; C0 controls and DEL as their control pictures (U+2400...), C1
// controls as U+FFFD.
std::string DisplayText(std::string_view bytes);

// UTF-8 text with &, <, >, " and ' as character references.
std::string HtmlEscape(std::string_view text);

// UTF-8 text as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace scores
