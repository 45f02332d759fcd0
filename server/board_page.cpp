/*
 * Renders a Board two ways: as an HTML page built by appending sections to a fixed head, and as a
 * JSON document with the keys games, more_games and latest. Every id and name goes through
 * DisplayText first, then through HtmlEscape inside a bdi element for the page, or through
 * JsonString for JSON. Both outputs keep the Board's order: games as given, each top list as
 * ranked, latest newest first. All times go through one strftime helper in UTC, in three shapes.
 */
#include "board_page.h"

#include "name_text.h"

#include <ctime>

namespace scores {

namespace {

std::string FormatTime(std::int64_t ms, const char* format)
{
    // Integer division drops the milliseconds, so 1714566896789 becomes 1714566896 seconds;
    // gmtime_r then splits that in UTC, whatever the server's time zone, and without the shared
    // buffer that gmtime uses.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    // strftime returns the bytes written without the terminator, or 0 when the result would not
    // fit in 64 bytes, and then the string comes back empty.
    const std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

// An id or a name as page text, kept apart from the text around it so that
// right-to-left characters in it cannot reorder the row.
std::string ShownName(const std::string& bytes)
{
    // Decoding comes before escaping: DisplayText first turns invalid bytes and control characters
    // into visible ones, and only then are the markup characters in that result escaped.
    return "<bdi>" + HtmlEscape(DisplayText(bytes)) + "</bdi>";
}

// The head stops just after the opening of body and the heading, so the page is complete only once
// BoardHtml appends the footer and the closing tags.
constexpr char pageHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>VEXOlan scores</title>
<style>
body { margin: 0 auto; max-width: 42rem; padding: 0 0.75rem 2rem; background: #0d1021; color: #e9ebf5;
       font: 16px/1.4 system-ui, sans-serif; }
h1 { font-size: 1.6rem; margin: 1rem 0 0.5rem; }
h2 { font-size: 1.2rem; margin: 1.5rem 0 0.4rem; color: #ffd24a; overflow-wrap: anywhere; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 0.3rem 0.4rem; text-align: left; vertical-align: top; }
th { color: #9aa3c7; font-weight: normal; border-bottom: 1px solid #3a4170; }
tr:nth-child(even) td { background: #161a33; }
td.name { overflow-wrap: anywhere; word-break: break-word; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; }
td.date { white-space: nowrap; color: #9aa3c7; font-size: 0.85rem; }
p.note, footer { color: #9aa3c7; font-size: 0.85rem; }
a { color: #8fb4ff; }
</style>
</head>
<body>
<h1>VEXOlan scores</h1>
)";

}  // namespace

// Minute precision with an explicit UTC label, used for the latest table and the footer; ShownDate
// is used for the per-game tables and IsoTime for JSON.
std::string ShownTime(std::int64_t ms)
{
    return FormatTime(ms, "%Y-%m-%d %H:%M UTC");
}

std::string ShownDate(std::int64_t ms)
{
    return FormatTime(ms, "%Y-%m-%d");
}

std::string IsoTime(std::int64_t ms)
{
    return FormatTime(ms, "%Y-%m-%dT%H:%M:%SZ");
}

// nowMs feeds only the footer's "as of" time; every other value comes from the board as given.
std::string BoardHtml(const Board& board, std::int64_t nowMs)
{
    std::string page = pageHead;
    // With no games, this one line replaces all game sections, but the latest section and the
    // footer still follow.
    if (board.games.empty())
        page += "<p>No scores yet.</p>\n";
    for (const GameBoard& game : board.games) {
        page += "<section>\n<h2>" + ShownName(game.gameId) + "</h2>\n";
        page += "<table>\n<thead><tr><th class=\"num\">#</th><th>Name</th><th class=\"num\">Score</th>"
                "<th>Date</th></tr></thead>\n<tbody>\n";
        // The rank is printed as stored in the entry, so tied scores show the same number, for
        // example 1, 2, 2, 4.
        for (const BoardEntry& entry : game.top) {
            page += "<tr><td class=\"num\">" + std::to_string(entry.rank) + "</td><td class=\"name\">"
                + ShownName(entry.name) + "</td><td class=\"num\">" + std::to_string(entry.score)
                + "</td><td class=\"date\">" + ShownDate(entry.reachedMs) + "</td></tr>\n";
        }
        page += "</tbody>\n</table>\n</section>\n";
    }
    // The note names the constant boardGames as the count shown, not games.size().
    if (board.moreGames)
        page += "<p class=\"note\">More game ids have scores; the first " + std::to_string(boardGames)
            + " are shown.</p>\n";

    page += "<section>\n<h2>Latest submissions</h2>\n";
    // An empty latest list gets a sentence instead of a table with no rows.
    if (board.latest.empty()) {
        page += "<p>None yet.</p>\n";
    } else {
        page += "<table>\n<thead><tr><th>Name</th><th class=\"num\">Score</th><th>Game</th><th>Time</th></tr>"
                "</thead>\n<tbody>\n";
        for (const LatestEntry& entry : board.latest) {
            page += "<tr><td class=\"name\">" + ShownName(entry.name) + "</td><td class=\"num\">"
                + std::to_string(entry.score) + "</td><td class=\"name\">" + ShownName(entry.gameId)
                + "</td><td class=\"date\">" + ShownTime(entry.receivedMs) + "</td></tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }
    // The footer links to /scores.json, the path that serves BoardJson's output.
    page += "</section>\n<footer><p>Each name is ranked by its best score. As of " + ShownTime(nowMs)
        + ". Also as <a href=\"/scores.json\">JSON</a>.</p></footer>\n</body>\n</html>\n";
    return page;
}

std::string BoardJson(const Board& board)
{
    // In each array the first element opens with a bare brace and every later one with a comma, so
    // no stray comma appears and an empty array comes out as [].
    std::string json = "{\"games\":[";
    for (std::size_t g = 0; g < board.games.size(); ++g) {
        const GameBoard& game = board.games[g];
        json += g ? ",{" : "{";
        json += "\"game\":" + JsonString(DisplayText(game.gameId)) + ",\"top\":[";
        for (std::size_t i = 0; i < game.top.size(); ++i) {
            const BoardEntry& entry = game.top[i];
            json += i ? ",{" : "{";
            json += "\"rank\":" + std::to_string(entry.rank) + ",\"name\":" + JsonString(DisplayText(entry.name))
                + ",\"score\":" + std::to_string(entry.score) + ",\"date\":\"" + IsoTime(entry.reachedMs) + "\"}";
        }
        json += "]}";
    }
    json += "],\"more_games\":";
    // Written as JSON literals, not as text in quotes.
    json += board.moreGames ? "true" : "false";
    json += ",\"latest\":[";
    for (std::size_t i = 0; i < board.latest.size(); ++i) {
        const LatestEntry& entry = board.latest[i];
        json += i ? ",{" : "{";
        json += "\"game\":" + JsonString(DisplayText(entry.gameId)) + ",\"name\":" + JsonString(DisplayText(entry.name))
            + ",\"score\":" + std::to_string(entry.score) + ",\"time\":\"" + IsoTime(entry.receivedMs) + "\"}";
    }
    json += "]}\n";
    return json;
}

}  // namespace scores
