#include "highscore_table.h"

#include "platform/exceptions.h"
#include "platform/file_test_support.h"
#include "platform/headless/headless_platform.h"
#include "platform/rtl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

// The display text for these entries, written out the way the menu shows
// it: the heading, then per entry a carriage return, score, two spaces and
// name.
std::string Display(const Entries& entries)
{
    std::string text = "       Highscores:";
    for (const auto& [score, name] : entries) {
        text += '\r';
        text += std::to_string(score);
        text += "  ";
        text += name;
    }
    return text;
}

// The ten entries: the given ones, then zeros with empty names.
Entries Padded(Entries entries)
{
    entries.resize(10, {0, ""});
    return entries;
}

// The ten lines of a saved table holding these entries.
std::string Saved(const Entries& entries)
{
    std::string text;
    for (const auto& [score, name] : Padded(entries)) {
        text += std::to_string(score);
        text += ' ';
        text += name;
        text += "\r\n";
    }
    return text;
}

Entries TableEntries(const THighscoreTable& table)
{
    Entries entries;
    for (std::size_t k = 0; k < 10; ++k)
        entries.emplace_back(table.scores[k], table.names[k]);
    return entries;
}

struct Submission {
    std::string gameId;
    std::string name;
    std::int32_t score;
    bool operator==(const Submission&) const = default;
};

class HighscoreTest : public ::testing::Test {
protected:
    HighscoreTest()
    {
        SetDecimalSeparator('.');
        table.submit = [this](const std::string& gameId, const std::string& name, std::int32_t score) {
            submissions.push_back({gameId, name, score});
        };
    }

    // Loads the table and returns the error message, if any.
    std::optional<std::string> Load()
    {
        try {
            table.Load(display);
        } catch (const EInOutError& error) {
            return error.Message();
        }
        return std::nullopt;
    }

    // The files of the folder but the lock file the copies share.
    QStringList TableFiles() const
    {
        QStringList files = QDir(folder.folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        files.removeAll(THighscoreTable::lockName);
        return files;
    }

    void Fill(const Entries& entries)
    {
        for (std::size_t k = 0; k < 10; ++k) {
            table.scores[k] = entries[k].first;
            table.names[k] = entries[k].second;
        }
    }

    ScopedWorkingFolder folder;
    HeadlessPlatform platform;
    THighscoreTable table;
    std::string display;
    std::vector<Submission> submissions;
};

// ---------------------------------------------------------------- load

struct LoadCase {
    const char* title;
    std::string file;
    Entries loaded;          // the first entries; the rest must be 0 and empty
    std::size_t shown;       // how many entries the display got to
    std::optional<std::string> error;
};

class LoadTest : public HighscoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, FillsEntriesAndDisplayAsFarAsTheFileReads)
{
    // Each file of the table loads into these entries; the display holds
    // the heading and the entries read before any error.
    const LoadCase& c = GetParam();
    WriteFileBytes(folder.Path("highscor.es"), c.file);
    EXPECT_EQ(Load(), c.error);
    const Entries expected = Padded(c.loaded);
    EXPECT_EQ(TableEntries(table), expected);
    EXPECT_EQ(display, Display(Entries(expected.begin(), expected.begin() + static_cast<long>(c.shown))));
}

const std::string tenLines = "10 a\r\n9 b\r\n8 c\r\n7 d\r\n6 e\r\n5 f\r\n4 g\r\n3 h\r\n2 i\r\n1 j\r\n";
const Entries tenEntries = {{10, "a"}, {9, "b"}, {8, "c"}, {7, "d"}, {6, "e"},
                            {5, "f"},  {4, "g"}, {3, "h"}, {2, "i"}, {1, "j"}};

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"FiveLines", "50 alice\r\n40 bob\r\n30 carol\r\n20 dave\r\n10 eve\r\n",
                 {{50, "alice"}, {40, "bob"}, {30, "carol"}, {20, "dave"}, {10, "eve"}}, 10, std::nullopt},
        LoadCase{"FiveLinesWithLineFeeds", "50 alice\n40 bob\n30 carol\n20 dave\n10 eve\n",
                 {{50, "alice"}, {40, "bob"}, {30, "carol"}, {20, "dave"}, {10, "eve"}}, 10, std::nullopt},
        LoadCase{"TenLinesAndAnEleventhIgnored", tenLines + "99 extra\r\n", tenEntries, 10, std::nullopt},
        LoadCase{"EmptyFile", "", {}, 10, std::nullopt},
        LoadCase{"NameWithTrailingSpaces", "7 ann  \r\n6 bo b \r\n", {{7, "ann  "}, {6, "bo b "}}, 10, std::nullopt},
        LoadCase{"LineWithOnlyAScore", "12\r\n9 x\r\n", {{12, ""}, {9, "x"}}, 10, std::nullopt},
        LoadCase{"NameOf20CharactersIsCut", "5 abcdefghijklmnopqrst\r\n3 z\r\n", {{5, "abcdefghijklmno"}, {3, "z"}},
                 10, std::nullopt},
        LoadCase{"HexadecimalScores", "$10 hexa\r\n0x10 hexb\r\n", {{16, "hexa"}, {16, "hexb"}}, 10, std::nullopt},
        LoadCase{"NegativeScoreAndLeadingBlankLines", "\r\n\r\n  -5 neg\r\n", {{-5, "neg"}}, 10, std::nullopt},
        LoadCase{"LastLineWithoutLineEnd", "8 x\r\n4 y", {{8, "x"}, {4, "y"}}, 10, std::nullopt},
        LoadCase{"InvalidTokenOnLine3", "3 a\r\n2 b\r\nxyz c\r\n1 d\r\n", {{3, "a"}, {2, "b"}, {0, "c"}}, 2,
                 "Invalid numeric input"},
        LoadCase{"Utf8NameAcrossThe15thByteIsCutBeforeTheCharacter",
                 "5 " + std::string(14, 'a') + "\xC4\x8Cx\r\n4 Zo\xC3\xAB \xF0\x9F\x9A\x80\r\n",
                 {{5, std::string(14, 'a')}, {4, "Zo\xC3\xAB \xF0\x9F\x9A\x80"}}, 10, std::nullopt},
        LoadCase{"Latin1NamesKeepTheirBytes", "5 \xE9l\xE8ve\r\n4 \xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8ve\r\n",
                 {{5, "\xE9l\xE8ve"}, {4, "\xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8"}}, 10, std::nullopt},
        LoadCase{"OverflowOnLine1", "2147483648 big\r\n1 a\r\n", {{0, "big"}}, 0, "Invalid numeric input"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.title); });

TEST_F(HighscoreTest, Load_DisplayTextIsTheHeadingAndCarriageReturnJoinedEntries)
{
    // The menu's text, byte for byte, for a short file.
    WriteFileBytes(folder.Path("highscor.es"), "120 Peter\r\n7 \r\n");
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(display, "       Highscores:\r120  Peter\r7  \r0  \r0  \r0  \r0  \r0  \r0  \r0  \r0  ");
    EXPECT_EQ(table.DisplayText(), display);
}

TEST_F(HighscoreTest, Load_MissingFileIsFileNotFoundAndLeavesDisplayAndTableAlone)
{
    // Nothing is read and the menu's text stays as it was.
    display = "as designed";
    EXPECT_EQ(Load(), "File not found");
    EXPECT_EQ(display, "as designed");
    EXPECT_EQ(TableEntries(table), Padded({}));
}

// ---------------------------------------------------------------- end of game

struct InsertCase {
    const char* title;
    std::int32_t score;
    int place;  // index taken, -1 for none
    Entries after;
};

class InsertTest : public HighscoreTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, ScoreEntersBelowEveryEntryItDoesNotBeat)
{
    // Entries at or above the score stay above it; the old entry 10 drops
    // out; a score that does not beat entry 10 changes nothing.
    const InsertCase& c = GetParam();
    Fill({{100, "e1"}, {90, "e2"}, {80, "e3"}, {70, "e4"}, {60, "e5"},
          {50, "e6"}, {40, "e7"}, {30, "e8"}, {20, "e9"}, {10, "e10"}});
    EXPECT_EQ(table.Insert(c.score, "new"), c.place);
    EXPECT_EQ(TableEntries(table), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Places, InsertTest,
    ::testing::Values(
        InsertCase{"EqualToEntry10", 10, -1,
                   {{100, "e1"}, {90, "e2"}, {80, "e3"}, {70, "e4"}, {60, "e5"},
                    {50, "e6"}, {40, "e7"}, {30, "e8"}, {20, "e9"}, {10, "e10"}}},
        InsertCase{"EqualToEntry3", 80, 3,
                   {{100, "e1"}, {90, "e2"}, {80, "e3"}, {80, "new"}, {70, "e4"},
                    {60, "e5"}, {50, "e6"}, {40, "e7"}, {30, "e8"}, {20, "e9"}}},
        InsertCase{"AboveAll", 1000, 0,
                   {{1000, "new"}, {100, "e1"}, {90, "e2"}, {80, "e3"}, {70, "e4"},
                    {60, "e5"}, {50, "e6"}, {40, "e7"}, {30, "e8"}, {20, "e9"}}},
        InsertCase{"JustAboveEntry10", 11, 9,
                   {{100, "e1"}, {90, "e2"}, {80, "e3"}, {70, "e4"}, {60, "e5"},
                    {50, "e6"}, {40, "e7"}, {30, "e8"}, {20, "e9"}, {11, "new"}}}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.title); });

TEST_F(HighscoreTest, EndOfGame_ZeroOnAZeroTableChangesNothingAndSaysNothing)
{
    // A score of 0 does not beat an empty entry 10: no entry, no upload,
    // no message.
    EXPECT_EQ(table.EndOfGame(0, "noname", 100, 10), Display(Padded({})));
    EXPECT_TRUE(submissions.empty());
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

TEST_F(HighscoreTest, EndOfGame_KeepsFifteenBytesButSubmitsTheWholeName)
{
    // The table stores the name cut to 15 bytes; the server gets it whole.
    const std::string name = "abcdefghijklmnopqrst";
    const std::string shown = table.EndOfGame(42, name, 1000, 100);
    EXPECT_EQ(table.names[0], "abcdefghijklmno");
    EXPECT_EQ(shown, Display(Padded({{42, "abcdefghijklmno"}})));
    EXPECT_EQ(submissions, (std::vector<Submission>{{"vexolan_v2.0", name, 42}}));
}

TEST_F(HighscoreTest, EndOfGame_NamesInAnyLanguageAreCutBetweenCharactersAndSubmittedWhole)
{
    // A name is the UTF-8 of what was typed: the table keeps 15 bytes of
    // it, fewer when the 15th would split a character; the server gets it
    // whole.
    const std::string rockets = "Zo\xC3\xAB \xF0\x9F\x9A\x80\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80";
    const std::string slovak = "\xC4\x8C" "ech \xC4\xBD" "ubo\xC5\xA1";
    table.EndOfGame(42, rockets, 1000, 100);
    table.EndOfGame(41, slovak, 1000, 100);
    EXPECT_EQ(table.names[0], "Zo\xC3\xAB \xF0\x9F\x9A\x80\xF0\x9F\x9A\x80");
    EXPECT_EQ(table.names[1], slovak);
    EXPECT_EQ(submissions, (std::vector<Submission>{{"vexolan_v2.0", rockets, 42}, {"vexolan_v2.0", slovak, 41}}));
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")),
              "42 Zo\xC3\xAB \xF0\x9F\x9A\x80\xF0\x9F\x9A\x80\r\n41 " + slovak + "\r\n" + std::string("0 \r\n") + "0 \r\n"
                  + "0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n");
}

TEST_F(HighscoreTest, Save_OldSingleByteTableRoundTripsByteForByte)
{
    // A table written before names were UTF-8 keeps its bytes exactly
    // through a load and a save.
    const std::string old = Saved({{90, "\xE9l\xE8ve \xE9l\xE8ve \xE9l\xE8"}, {80, "Gr\xFC\xDF" "e"}, {70, "\xB0\xB0\xB0"}});
    WriteFileBytes(folder.Path("highscor.es"), old);
    ASSERT_EQ(Load(), std::nullopt);
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), old);
}

TEST_F(HighscoreTest, EndOfGame_ScoreNotEnteringIsNotSubmittedEvenWhenFast)
{
    // Only a score that enters the table goes to the server.
    Fill(Padded({{5, "a"}, {5, "b"}, {5, "c"}, {5, "d"}, {5, "e"}, {5, "f"}, {5, "g"}, {5, "h"}, {5, "i"}, {5, "j"}}));
    table.EndOfGame(5, "me", 100, 10);
    EXPECT_TRUE(submissions.empty());
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

struct MpfCase {
    const char* title;
    std::int64_t frameTimeSum;
    std::int64_t frameCount;
    std::optional<std::string> message;
    bool submitted;
};

class MpfTest : public HighscoreTest, public ::testing::WithParamInterface<MpfCase> {};

TEST_P(MpfTest, SlowGamesAreToldNotSubmittedAndFastOnesAreSubmitted)
{
    // A mean of 17 ms per frame or more shows the message and keeps the
    // score local; below it the score is submitted; with no frame counted
    // neither happens. The score enters the table in every case.
    const MpfCase& c = GetParam();
    const std::string shown = table.EndOfGame(30, "Zuzka", c.frameTimeSum, c.frameCount);
    EXPECT_EQ(shown, Display(Padded({{30, "Zuzka"}})));
    if (c.message) {
        ASSERT_EQ(platform.boxes.boxes.size(), 1u);
        EXPECT_EQ(platform.boxes.boxes[0].kind, CapturedBoxes::Kind::Message);
        EXPECT_EQ(platform.boxes.boxes[0].text, *c.message);
    } else {
        EXPECT_TRUE(platform.boxes.boxes.empty());
    }
    EXPECT_EQ(submissions.size(), c.submitted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Means, MpfTest,
    ::testing::Values(
        MpfCase{"Exactly17", 1700, 100,
                "Tvoje MPF je 17 maximalne povolene je 17 a preto tvoje score nebude zaradene do tabulky.", false},
        MpfCase{"Above17", 3500, 200,
                "Tvoje MPF je 17.5 maximalne povolene je 17 a preto tvoje score nebude zaradene do tabulky.", false},
        MpfCase{"OneThirdAbove17", 52, 3,
                "Tvoje MPF je 17.3333333333333 maximalne povolene je 17 a preto tvoje score nebude zaradene do "
                "tabulky.",
                false},
        MpfCase{"Just16Point99", 1699, 100, std::nullopt, true},
        MpfCase{"NoFramesCounted", 0, 0, std::nullopt, false}),
    [](const ::testing::TestParamInfo<MpfCase>& info) { return std::string(info.param.title); });

TEST_F(HighscoreTest, EndOfGame_WithoutARecorderCallsTheRealUpload)
{
    // The game's own submission runs when nothing else is put in: with no
    // score server configured it ends in its one error box.
    const ScopedConfigHome unconfigured;
    table.submit = nullptr;
    table.EndOfGame(3, "x", 10, 10);
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0], (CapturedBoxes::Box{CapturedBoxes::Kind::Error, "Error", "Error uploading score"}));
}

// ---------------------------------------------------------------- save

TEST_F(HighscoreTest, Save_WritesTenLinesOfScoreSpaceNameCrLf)
{
    // The file's exact bytes, empty names included.
    Fill(Padded({{120, "Peter"}, {7, "two words "}, {-3, ""}, {5, "\xE9l\xE8ve"}}));
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")),
              "120 Peter\r\n7 two words \r\n-3 \r\n5 \xE9l\xE8ve\r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n");
}

TEST_F(HighscoreTest, Save_AfterALoadReplacesTheFileAndLoadsBackTheSame)
{
    // A table survives a close and a restart, and a file of five lines is
    // written back as ten.
    WriteFileBytes(folder.Path("highscor.es"), "50 a\r\n40 b\r\n30 c\r\n20 d\r\n10 e\r\n");
    ASSERT_EQ(Load(), std::nullopt);
    table.EndOfGame(45, "new one", 100, 10);
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")),
              "50 a\r\n45 new one\r\n40 b\r\n30 c\r\n20 d\r\n10 e\r\n0 \r\n0 \r\n0 \r\n0 \r\n");
    THighscoreTable restarted;
    std::string restartedDisplay;
    restarted.Load(restartedDisplay);
    EXPECT_EQ(TableEntries(restarted), TableEntries(table));
    EXPECT_EQ(restartedDisplay, table.DisplayText());
}

TEST_F(HighscoreTest, Save_AfterAMissingFileCreatesIt)
{
    // A missing table is created at the first save with the table's
    // content at that moment.
    ASSERT_EQ(Load(), "File not found");
    table.EndOfGame(9, "first", 100, 10);
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), "9 first\r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n");
}

TEST_F(HighscoreTest, Save_InAReadOnlyFolderKeepsTheOldFileAndNamesTheCause)
{
    // When the new table cannot be written the old file stays whole, and
    // the error says which file and why.
    const std::string old = "50 a\r\n40 b\r\n";
    WriteFileBytes(folder.Path("highscor.es"), old);
    ASSERT_EQ(Load(), std::nullopt);
    table.EndOfGame(45, "lost", 100, 10);
    const QByteArray path = folder.folder.path().toLocal8Bit();
    ASSERT_EQ(::chmod(path.constData(), 0555), 0);
    std::optional<std::string> message;
    bool enforced = false;
    {
        ScopedFilePermissionsEnforced permissions;
        enforced = permissions.Works();
        if (enforced) {
            try {
                table.Save();
            } catch (const EInOutError& error) {
                message = error.Message();
            }
        }
    }
    ::chmod(path.constData(), 0755);
    if (!enforced)
        GTEST_SKIP() << "file permissions cannot be enforced here";
    ASSERT_TRUE(message.has_value()) << "the failed save did not raise";
    EXPECT_NE(message->find("highscor.es"), std::string::npos) << *message;
    EXPECT_NE(message->find("ermission denied"), std::string::npos) << *message;
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), old);
    EXPECT_EQ(TableFiles(), QStringList{"highscor.es"});
}

struct KeepCase {
    const char* title;
    std::function<void(const std::string& path)> make;
    std::optional<std::string> loadError;
    Entries loaded;
    std::function<void(const std::string& kept)> checkKept;
};

class KeepAsideTest : public HighscoreTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepAsideTest, WhatTheLoadCouldNotReadInFullIsKeptBeforeTheSaveAndTheBoxSaysWhere)
{
    // The save would lose what the load did not read, so whatever stands
    // at the table's name is first kept unchanged as highscor.es.bad; the
    // new table takes its name and a box tells the player both places.
    const KeepCase& c = GetParam();
    c.make(folder.Path("highscor.es"));
    EXPECT_EQ(Load(), c.loadError);
    EXPECT_EQ(TableEntries(table), Padded(c.loaded));
    EXPECT_TRUE(platform.boxes.boxes.empty()) << "nothing is said before the save";
    table.EndOfGame(7, "new", 100, 10);
    table.Save();

    c.checkKept(folder.Path("highscor.es.bad"));
    Entries saved = c.loaded;
    saved.resize(10, {0, ""});
    const std::size_t place = static_cast<std::size_t>(
        std::find_if(saved.begin(), saved.end(), [](const auto& entry) { return 7 > entry.first; }) - saved.begin());
    saved.insert(saved.begin() + static_cast<long>(place), {7, "new"});
    saved.resize(10);
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), Saved(saved));
    const std::string where = folder.folder.path().toStdString() + "/";
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0],
              (CapturedBoxes::Box{CapturedBoxes::Kind::Message, ApplicationTitle(),
                                  "The high-score table " + where + "highscor.es could not be read in full, so it "
                                  "is kept unchanged as " + where + "highscor.es.bad; the table is saved anew in "
                                  + where + "highscor.es."}));
}

void HoldsBytes(const std::string& path, const std::string& bytes) { EXPECT_EQ(ReadFileBytes(path), bytes); }

bool IsOfType(const std::string& path, mode_t type)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

const std::string badLine3 = "3 a\r\n2 b\r\nxyz c\r\n1 d\r\n";
const std::string macLineEnds = "10 a\r9 b\r8 c\r7 d\r";

INSTANTIATE_TEST_SUITE_P(
    Files, KeepAsideTest,
    ::testing::Values(
        KeepCase{"LineThatDoesNotConvert", [](const std::string& path) { WriteFileBytes(path, badLine3); },
                 "Invalid numeric input", {{3, "a"}, {2, "b"}, {0, "c"}},
                 [](const std::string& kept) { HoldsBytes(kept, badLine3); }},
        KeepCase{"OldMacintoshLineEnds", [](const std::string& path) { WriteFileBytes(path, macLineEnds); },
                 std::nullopt, {{10, "a"}}, [](const std::string& kept) { HoldsBytes(kept, macLineEnds); }},
        KeepCase{"NamedPipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
                 "File access denied", {}, [](const std::string& kept) { EXPECT_TRUE(IsOfType(kept, S_IFIFO)); }},
        KeepCase{"Folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
                 "File access denied", {}, [](const std::string& kept) { EXPECT_TRUE(IsOfType(kept, S_IFDIR)); }},
        KeepCase{"LinkToADevice",
                 [](const std::string& path) { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); },
                 "File access denied", {}, [](const std::string& kept) { EXPECT_TRUE(IsOfType(kept, S_IFLNK)); }}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.title); });

TEST_F(HighscoreTest, Save_AFileThePlayerMayNotReadIsKeptNotOverwritten)
{
    // A table the game may write but not read ("File access denied" at the
    // start) is the player's all the same: it is kept, file and mode, as
    // highscor.es.bad, and the new table is an ordinary file.
    const std::string original = "90 mine\r\n80 also mine\r\n";
    WriteFileBytes(folder.Path("highscor.es"), original);
    ASSERT_EQ(::chmod(folder.Path("highscor.es").c_str(), 0200), 0);
    std::optional<std::string> error;
    {
        ScopedFilePermissionsEnforced permissions;
        if (!permissions.Works())
            GTEST_SKIP() << "file permissions cannot be enforced here";
        error = Load();
        table.EndOfGame(5, "new", 100, 10);
        table.Save();
    }
    EXPECT_EQ(error, "File access denied");
    struct stat kept {};
    ASSERT_EQ(::stat(folder.Path("highscor.es.bad").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0200u);
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es.bad")), original);
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), Saved({{5, "new"}}));
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_NE(platform.boxes.boxes[0].text.find("kept unchanged as"), std::string::npos);
}

TEST_F(HighscoreTest, Save_KeepsAsideUnderTheNextFreeNameAndNeverOverAnEarlierCopy)
{
    // A .bad file from an earlier day is the player's too: the next one
    // goes to highscor.es.bad.2.
    WriteFileBytes(folder.Path("highscor.es.bad"), "earlier\r\n");
    WriteFileBytes(folder.Path("highscor.es"), macLineEnds);
    ASSERT_EQ(Load(), std::nullopt);
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es.bad")), "earlier\r\n");
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es.bad.2")), macLineEnds);
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_NE(platform.boxes.boxes[0].text.find("highscor.es.bad.2;"), std::string::npos)
        << platform.boxes.boxes[0].text;
}

TEST_F(HighscoreTest, Save_OnAFullDiskKeepsTheOldTableByteForByteAndNamesTheCause)
{
    // A save that cannot be written leaves the old table exactly as it
    // was, also when it was about to be kept aside, and says why.
    QDir(folder.folder.path()).mkdir("tiny");
    for (const std::string& original : {std::string("50 a\r\n40 b\r\n"), macLineEnds}) {
        const auto result = OnTinyTmpfs(folder.Path("tiny"), [&original] {
            HeadlessPlatform boxes;
            WriteFileBytes("highscor.es", original);
            THighscoreTable full;
            std::string display;
            full.Load(display);
            full.Insert(45, "new");
            FillTheDisk();
            std::string message;
            try {
                full.Save();
            } catch (const EInOutError& error) {
                message = error.Message();
            }
            QStringList files = QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
            return std::vector<std::string>{message, ReadFileBytes("highscor.es"), files.join(' ').toStdString(),
                                            std::to_string(boxes.boxes.boxes.size()),
                                            QDir::currentPath().toStdString()};
        });
        if (!result)
            GTEST_SKIP() << "no private tmpfs can be mounted here";
        const std::vector<std::string>& fields = *result;
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[0], "Cannot save " + fields[4] + "/highscor.es: No space left on device");
        EXPECT_EQ(fields[1], original);
        EXPECT_EQ(fields[2], "filler highscor.es highscor.es.lock") << "nothing kept aside, nothing left over";
        EXPECT_EQ(fields[3], "0") << "no note about a copy that was not kept";
    }
}

// ---------------------------------------------------------------- two copies

struct OrderCase {
    const char* title;
    bool firstClosesFirst;
    Entries after;
};

class TwoCopiesTest : public HighscoreTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TwoCopiesTest, EachCopyAddsItsOwnEntriesWhicheverClosesFirst)
{
    // Two copies in one folder: the second one says so at the start, and
    // whichever closes last enters its own new entries into what the other
    // one saved, by the same rule, so neither loses anything.
    const OrderCase& c = GetParam();
    WriteFileBytes(folder.Path("highscor.es"), Saved({{50, "a"}, {40, "b"}, {30, "c"}}));
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_TRUE(platform.boxes.boxes.empty()) << "a copy alone says nothing";
    THighscoreTable second;
    std::string secondDisplay;
    second.Load(secondDisplay);
    const std::string where = folder.folder.path().toStdString() + "/";
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0].text, "Another copy of the game is running in this folder. Each copy adds its "
                                            "own new scores to the table in " + where + "highscor.es when it closes.");

    table.Insert(45, "first");
    table.Insert(5, "first again");
    second.Insert(45, "second");
    if (c.firstClosesFirst) {
        table.Save();
        second.Save();
    } else {
        second.Save();
        table.Save();
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), Saved(c.after));
    EXPECT_EQ(platform.boxes.boxes.size(), 1u) << "a merge needs no word";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoCopiesTest,
    ::testing::Values(OrderCase{"FirstClosesFirst", true,
                                {{50, "a"}, {45, "first"}, {45, "second"}, {40, "b"}, {30, "c"}, {5, "first again"}}},
                      OrderCase{"SecondClosesFirst", false,
                                {{50, "a"}, {45, "second"}, {45, "first"}, {40, "b"}, {30, "c"}, {5, "first again"}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.title); });

TEST_F(HighscoreTest, Save_WaitsForAnotherCopysSaveAndGivesUpWithAWord)
{
    // Two saves never interleave: while another copy holds the save lock
    // this one waits, and when it waits in vain it saves nothing and says
    // so; once the other copy is done, the save goes through.
    WriteFileBytes(folder.Path("highscor.es"), Saved({{50, "a"}}));
    ASSERT_EQ(Load(), std::nullopt);
    table.Insert(60, "mine");
    table.savePatience = std::chrono::milliseconds(300);
    THighscoreLock other(THighscoreTable::lockName);
    ASSERT_TRUE(other.LockForSave(std::chrono::milliseconds(0)));
    const auto start = std::chrono::steady_clock::now();
    try {
        table.Save();
        ADD_FAILURE() << "the save did not wait for the other copy";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), "Cannot save " + folder.Path("highscor.es")
                                       + ": another copy of the game did not finish saving it");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), Saved({{50, "a"}}));
    other.UnlockSave();
    table.Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("highscor.es")), Saved({{60, "mine"}, {50, "a"}}));
}

TEST_F(HighscoreTest, Save_AfterAGoodLoadOrAMissingFileKeepsNoCopy)
{
    // Only a file that could not be read completely is kept aside.
    WriteFileBytes(folder.Path("highscor.es"), "3 a\r\n");
    ASSERT_EQ(Load(), std::nullopt);
    table.Save();
    QFile::remove(QString::fromStdString(folder.Path("highscor.es")));
    ASSERT_EQ(Load(), "File not found");
    table.Save();
    EXPECT_EQ(TableFiles(), QStringList{"highscor.es"});
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

}  // namespace
