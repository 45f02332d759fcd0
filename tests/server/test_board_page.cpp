/*
 * Tests the text side of the score board. DisplayText turns stored name bytes into printable
 * UTF-8, HtmlEscape and JsonString escape text for a page or a JSON string, and BoardHtml and
 * BoardJson render a Board. SampleBoard builds one game with three top entries and one latest
 * submission, and both renderers are checked against it, so the page and the JSON must show the
 * same names, ranks and times.
 */
#include "board_page.h"
#include "name_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scores::DisplayText;

TEST(DisplayText, Utf8IsShownAndOtherBytesAsLatin1)
{
    // Valid UTF-8 passes; a byte that starts no valid sequence is its Latin-1 letter.
    const std::pair<std::string, std::string> cases[] = {
        {"noname", "noname"},
        {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},                          // ü in UTF-8
        {"J\xFCrgen", "J\xC3\xBCrgen"},                              // ü in Latin-1
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},                        // €
        {"\xF0\x9F\x9A\x80", "\xF0\x9F\x9A\x80"},                    // a rocket, four bytes
        {"\xC3", "\xC3\x83"},                                        // a cut sequence: Ã
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                            // an overlong '/': two Latin-1 letters
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xEF\xBF\xBD"},           // a surrogate: Latin-1, C1 as U+FFFD
        {"\xE9t\xE9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9"},  // both in one name
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(DisplayText(bytes), shown) << bytes;
}

TEST(DisplayText, ControlCharactersBecomeVisibleStandIns)
{
    EXPECT_EQ(DisplayText(std::string("a\0b", 3)), "a\xE2\x90\x80" "b");  // U+2400
    EXPECT_EQ(DisplayText("\n\x1B\x7F"), "\xE2\x90\x8A\xE2\x90\x9B\xE2\x90\xA1");
    EXPECT_EQ(DisplayText("\x85"), "\xEF\xBF\xBD");      // C1 as a Latin-1 byte
    EXPECT_EQ(DisplayText("\xC2\x85"), "\xEF\xBF\xBD");  // C1 in UTF-8
}

TEST(HtmlEscape, MarkupIsText)
{
    EXPECT_EQ(scores::HtmlEscape("<script>alert('x')</script> & \"q\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
}

TEST(JsonString, QuotesBackslashesControlsAndMarkupAreEscaped)
{
    EXPECT_EQ(scores::JsonString("a\"b\\c\n</script>&"), "\"a\\\"b\\\\c\\u000a\\u003c/script\\u003e\\u0026\"");
    // Only this one three-byte sequence is escaped; other UTF-8, such as the two-byte letter after
    // it, passes through unchanged.
    EXPECT_EQ(scores::JsonString("\xE2\x80\xA8\xC3\xBC"), "\"\\u2028\xC3\xBC\"");
}

scores::Board SampleBoard()
{
    scores::Board board;
    scores::GameBoard game{"vexolan_v2.0", {}};
    // An entry is rank, name, score and a time in milliseconds since the epoch, as the seconds in
    // the expected JSON show.
    game.top.push_back({1, "<img src=x onerror=alert(1)>", 40, 1714566896000});
    // The two entries with 12 points share rank 2, and the page and the JSON must list them in
    // this order.
    game.top.push_back({2, "J\xFCrgen", 12, 1714566900000});
    game.top.push_back({2, "\xE2\x80\xAE" "reversed", 12, 1714566901000});
    board.games.push_back(game);
    board.latest.push_back({"vexolan_v2.0", "J\xFCrgen", 3, 1714566902000});
    return board;
}

TEST(BoardHtml, ShowsRanksNamesScoresAndDatesAsTextNeverMarkup)
{
    const std::string page = scores::BoardHtml(SampleBoard(), 1714566903000);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(page.find("<bdi>J\xC3\xBCrgen</bdi>"), std::string::npos);
    // In the top list the date cell holds only the day; the latest list also gives the time.
    EXPECT_NE(page.find("<td class=\"num\">40</td><td class=\"date\">2024-05-01</td>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"date\">2024-05-01 12:35 UTC</td>"), std::string::npos) << "latest: the time";
    EXPECT_NE(page.find("<td class=\"num\">2</td><td class=\"name\"><bdi>\xE2\x80\xAE" "reversed</bdi>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

TEST(BoardHtml, AnEmptyBoardSaysSo)
{
    const std::string page = scores::BoardHtml({}, 0);
    EXPECT_NE(page.find("No scores yet."), std::string::npos);
    EXPECT_NE(page.find("None yet."), std::string::npos);
}

TEST(BoardJson, HoldsTheSameEntries)
{
    EXPECT_EQ(scores::BoardJson(SampleBoard()),
              "{\"games\":[{\"game\":\"vexolan_v2.0\",\"top\":["
              "{\"rank\":1,\"name\":\"\\u003cimg src=x onerror=alert(1)\\u003e\",\"score\":40,"
              "\"date\":\"2024-05-01T12:34:56Z\"},"
              "{\"rank\":2,\"name\":\"J\xC3\xBCrgen\",\"score\":12,\"date\":\"2024-05-01T12:35:00Z\"},"
              "{\"rank\":2,\"name\":\"\xE2\x80\xAE" "reversed\",\"score\":12,\"date\":\"2024-05-01T12:35:01Z\"}]}],"
              "\"more_games\":false,"
              "\"latest\":[{\"game\":\"vexolan_v2.0\",\"name\":\"J\xC3\xBCrgen\",\"score\":3,"
              "\"time\":\"2024-05-01T12:35:02Z\"}]}\n");
}

}  // namespace
