// The key script of vexolan-replay: `<tick> <name> <value>` lines.

#include "options.h"
#include "script.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace {

// "1 left down" padded with a comment to exactly `length` bytes.
std::string LineOfLength(std::size_t length)
{
    std::string line = "1 left down #";
    line.resize(length, 'x');
    return line;
}

// The pieces one after another (built by appending: g++ 12 warns wrongly
// about chains of + on strings).
std::string Joined(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string& piece : pieces)
        text.append(piece);
    return text;
}

KeyEvent Key(std::int64_t tick, int vk, bool down, int line)
{
    return KeyEvent{tick, false, vk, down, line};
}

KeyEvent Active(std::int64_t tick, bool on, int line)
{
    return KeyEvent{tick, true, 0, on, line};
}

struct GoodScript {
    const char* name;
    std::string text;
    KeyScript events;
};

class ScriptAccepted : public testing::TestWithParam<GoodScript> {};

// Well-formed lines turn into key events with their virtual-key codes and line numbers.
TEST_P(ScriptAccepted, GivesTheEvents)
{
    EXPECT_EQ(ParseScript(GetParam().text, "keys.txt"), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptAccepted,
    testing::Values(
        GoodScript{"EveryKey",
                   "1 left down\n1 right down\n1 up down\n1 down down\n1 ctrl down\n2 a down\n2 p down\n2 s down\n"
                   "2 k down\n3 left up\n",
                   {Key(1, 37, true, 1), Key(1, 39, true, 2), Key(1, 38, true, 3), Key(1, 40, true, 4),
                    Key(1, 17, true, 5), Key(2, 65, true, 6), Key(2, 80, true, 7), Key(2, 83, true, 8),
                    Key(2, 75, true, 9), Key(3, 37, false, 10)}},
        GoodScript{"Active", "5 active 0\n9 active 1\n", {Active(5, false, 1), Active(9, true, 2)}},
        GoodScript{"CommentsAndBlankLines",
                   "# hold Left for ten ticks\n\n   \n10 left down   # from here\n\t20\tleft\tup\n#30 p down\n",
                   {Key(10, 37, true, 4), Key(20, 37, false, 5)}},
        GoodScript{"WindowsLineEnds", "10 p down\r\n11 p up\r\n", {Key(10, 80, true, 1), Key(11, 80, false, 2)}},
        GoodScript{"NoFinalLineFeed", "7 k down", {Key(7, 75, true, 1)}},
        GoodScript{"EqualTicksKeepTheirOrder", "4 a down\n4 a up\n", {Key(4, 65, true, 1), Key(4, 65, false, 2)}},
        GoodScript{"Empty", "", {}},
        GoodScript{"OnlyComments", "# nothing\n#\n", {}},
        GoodScript{"LineOfTheLongestLength", Joined({"\n", LineOfLength(maxScriptLineLength), "\n"}), {Key(1, 37, true, 2)}}),
    [](const testing::TestParamInfo<GoodScript>& info) { return info.param.name; });

struct BadScript {
    const char* name;
    std::string text;
    std::string message;  // the whole error text
};

class ScriptRejected : public testing::TestWithParam<BadScript> {};

// A bad line is refused with the file name, its line number and what is wrong with it.
TEST_P(ScriptRejected, NamesTheLine)
{
    try {
        ParseScript(GetParam().text, "keys.txt");
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRejected,
    testing::Values(
        BadScript{"UnknownKey", "1 left down\n2 space down\n",
                  "keys.txt:2: unknown key \"space\" (keys: left right up down ctrl a p s k, or active)"},
        BadScript{"UpperCaseKey", "# c\n\n3 Left down\n",
                  "keys.txt:3: unknown key \"Left\" (keys: left right up down ctrl a p s k, or active)"},
        BadScript{"BadKeyValue", "1 left pressed\n", "keys.txt:1: a key is \"down\" or \"up\", not \"pressed\""},
        BadScript{"BadActiveValue", "1 active yes\n", "keys.txt:1: \"active\" takes 1 or 0, not \"yes\""},
        BadScript{"TooFewWords", "1 left\n", "keys.txt:1: expected \"<tick> <name> <value>\", found 2 words"},
        BadScript{"TooManyWords", "1 left down now\n",
                  "keys.txt:1: expected \"<tick> <name> <value>\", found 4 words"},
        BadScript{"TickZero", "0 left down\n",
                  "keys.txt:1: the tick must be a whole number from 1 to 9223372036854775807, not \"0\""},
        BadScript{"NegativeTick", "-3 left down\n",
                  "keys.txt:1: the tick must be a whole number from 1 to 9223372036854775807, not \"-3\""},
        BadScript{"TickNotANumber", "ten left down\n",
                  "keys.txt:1: the tick must be a whole number from 1 to 9223372036854775807, not \"ten\""},
        BadScript{"TickTooLarge", "99999999999999999999 left down\n",
                  "keys.txt:1: the tick must be a whole number from 1 to 9223372036854775807, not "
                  "\"99999999999999999999\""},
        BadScript{"DecreasingTicks", "10 left down\n# comment\n20 left up\n15 p down\n",
                  "keys.txt:4: tick 15 comes after tick 20 (line 3); ticks must not decrease"},
        BadScript{"LineOneByteTooLong", Joined({"1 left down\n\n", LineOfLength(maxScriptLineLength + 1), "\n"}),
                  "keys.txt:3: the line is longer than 4096 bytes"},
        BadScript{"OverlongLastLineWithoutLineFeed", Joined({"1 left down\n", std::string(5000, ' ')}),
                  "keys.txt:2: the line is longer than 4096 bytes"}),
    [](const testing::TestParamInfo<BadScript>& info) { return info.param.name; });

// Script keys map to the virtual-key codes the game polls; other names to 0.
TEST(ScriptKeyCode, NamesMapToGameKeys)
{
    EXPECT_EQ(ScriptKeyCode("ctrl"), 17);
    EXPECT_EQ(ScriptKeyCode("k"), 75);
    EXPECT_EQ(ScriptKeyCode("active"), 0);
    EXPECT_EQ(ScriptKeyCode("q"), 0);
}

// A script file is read whole; its errors carry the file's name.
TEST(LoadScript, ReadsFileAndNamesItInErrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string good = folder.filePath("good.txt").toStdString();
    std::string bad = folder.filePath("bad.txt").toStdString();
    std::ofstream(good) << "3 ctrl down\n";
    std::ofstream(bad) << "3 ctrl down\n2 ctrl up\n";

    EXPECT_EQ(LoadScript(good), (KeyScript{Key(3, 17, true, 1)}));
    try {
        LoadScript(bad);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(bad + ":2: ", 0), 0u) << error.what();
    }
}

// A file is read line by line across its read chunks: lines of the longest
// length that straddle a chunk boundary are read whole, and an overlong line
// is refused with its number however far it runs.
TEST(LoadScript, LongLinesAcrossReadChunks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string good = folder.filePath("good.txt").toStdString();
    std::string bad = folder.filePath("bad.txt").toStdString();
    {
        std::ofstream file(good, std::ios::binary);
        for (int line = 1; line <= 40; ++line)
            file << LineOfLength(maxScriptLineLength) << '\n';
        file << "2 left up";
    }
    {
        std::ofstream file(bad, std::ios::binary);
        for (int line = 1; line <= 20; ++line)
            file << "# padding\n";
        file << "5 p down" << std::string(200000, ' ') << "\n6 p up\n";
    }

    KeyScript script = LoadScript(good);
    ASSERT_EQ(script.size(), 41u);
    EXPECT_EQ(script[17], Key(1, 37, true, 18));
    EXPECT_EQ(script[40], Key(2, 37, false, 41));
    try {
        LoadScript(bad);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), bad + ":21: the line is longer than 4096 bytes");
    }
}

// A script that cannot be read (missing, a folder) is a usage error naming the file.
TEST(LoadScript, UnreadableFileIsUsageError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const std::string& path : {folder.filePath("missing.txt").toStdString(), folder.path().toStdString()}) {
        try {
            LoadScript(path);
            FAIL() << "accepted " << path;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("cannot read key script \"" + path + "\": ", 0), 0u)
                << error.what();
        }
    }
}

}  // namespace
