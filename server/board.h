#pragma once

// What the board shows, as read from the database: per game id the best
// score of each name, best first, and the latest submissions. Ids and names
// are bytes; times are milliseconds since 1970-01-01 UTC.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scores {

inline constexpr std::size_t boardNamesPerGame = 100;
inline constexpr std::size_t boardGames = 20;
inline constexpr std::size_t boardLatest = 20;

struct BoardEntry {
    int rank = 0;  // equal scores share a rank (1, 2, 2, 4)
    std::string name;
    std::int32_t score = 0;
    std::int64_t reachedMs = 0;  // when the name first reached this score
};

struct GameBoard {
    std::string gameId;
    std::vector<BoardEntry> top;
};

struct LatestEntry {
    std::string gameId;
    std::string name;
    std::int32_t score = 0;
    std::int64_t receivedMs = 0;
};

struct Board {
    std::vector<GameBoard> games;  // by game id
    bool moreGames = false;        // more game ids than are shown
    std::vector<LatestEntry> latest;  // newest first
};

}  // namespace scores
