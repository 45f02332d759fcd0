#pragma once

// The board as a page for people (HTML that needs no script and reads on a
// phone) and as JSON for programs. Both show ids and names as text.

#include "board.h"

#include <cstdint>
#include <string>

namespace scores {

std::string BoardHtml(const Board& board, std::int64_t nowMs);
std::string BoardJson(const Board& board);

// A time as "2024-05-01 12:34 UTC", "2024-05-01" and "2024-05-01T12:34:56Z".
std::string ShownTime(std::int64_t ms);
std::string ShownDate(std::int64_t ms);
std::string IsoTime(std::int64_t ms);

}  // namespace scores
