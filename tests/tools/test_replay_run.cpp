// Whole replays through the runner: the game as the key script drives it,
// checked against values worked out by hand from the game's rules.

#include "options.h"
#include "runner.h"
#include "script.h"
#include "trace.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the replay in the working directory (the game's assets) and returns its trace.
std::string Replay(ReplayOptions options, const std::string& script = {})
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    std::string path = folder.filePath("trace.txt").toStdString();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    {
        TraceWriter writer(file, path);
        RunReplay(options, ParseScript(script, "script"), &writer, nullptr);
    }
    std::fclose(file);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

ReplayOptions Ticks(std::int64_t ticks)
{
    ReplayOptions options;
    options.ticks = ticks;
    return options;
}

// The trace cut into its records, one per tick, each with its lines.
std::vector<std::string> Records(const std::string& trace)
{
    std::vector<std::string> records;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("tick ", 0) == 0)
            records.emplace_back();
        EXPECT_FALSE(records.empty()) << "a line before the first tick line: " << line;
        if (!records.empty())
            records.back() += line + "\n";
    }
    return records;
}

// Steering and autofire by hand, tick by tick. The player's ship starts about
// (250, 630) less half its 32-pixel sprite: (234, 614). The first tick fires
// a straight shot from the sprite's top middle (234, 598), which then flies
// 5 pixels up per tick; the cooldown becomes the reload 25 and falls by one
// a tick. Left moves the ship 4 pixels a tick; a press of A turns autofire off.
// With only the player's ship, each tick draws once from the spawn chance of
// 1 in 250 (no spawn before tick 144 from seed 47), so the seed runs through
// RandSeed * 134775813 + 1 from 47.
TEST(Replay, FirstTicksAsWorkedOutByHand)
{
    std::string trace = Replay(Ticks(7), "# steer left for two ticks, then switch autofire off\n"
                                         "3 left down\n"
                                         "5 left up\n"
                                         "6 a down\n"
                                         "7 a up\n");
    EXPECT_EQ(trace,
              "tick 0 result 0 frame 0 score 0 seed 47 paused 0 mute 0 gauge 0 1 ships 1 shots 0 shotslen 50\n"
              "ship 0 1 234 614 200 0 1 4 - - 1 1 25 0\n"
              "tick 1 result 0 frame 1 score 0 seed 2039495916 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 234 614 200 25 1 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 593 270 5 1 1 34\n"
              "tick 2 result 0 frame 2 score 0 seed 110813341 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 234 614 200 24 1 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 588 270 5 2 1 34\n"
              "tick 3 result 0 frame 3 score 0 seed 3921630994 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 230 614 200 23 1 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 583 270 5 3 1 34\n"
              "tick 4 result 0 frame 4 score 0 seed 2184313691 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 226 614 200 22 1 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 578 270 5 4 1 34\n"
              "tick 5 result 0 frame 5 score 0 seed 57464008 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 226 614 200 21 1 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 573 270 5 5 1 34\n"
              "tick 6 result 0 frame 6 score 0 seed 353847273 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 226 614 200 20 0 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 568 270 5 6 1 34\n"
              "tick 7 result 0 frame 7 score 0 seed 4056976270 paused 0 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50\n"
              "ship 0 1 226 614 200 19 0 4 - - 1 1 25 0\n"
              "shot 0 1 0 234 563 270 5 7 1 34\n");
}

// With autofire on and no keys, volleys come reload + 1 = 26 ticks apart: the
// second on tick 27, when the first shot has made 27 moves (598 - 27 * 5 = 463).
TEST(Replay, AutofireVolleysTwentySixTicksApart)
{
    std::vector<std::string> records = Records(Replay(Ticks(27)));
    ASSERT_EQ(records.size(), 28u);
    EXPECT_NE(records[26].find(" shots 1 "), std::string::npos) << records[26];
    EXPECT_NE(records[26].find("ship 0 1 234 614 200 0 1 "), std::string::npos) << records[26];
    EXPECT_NE(records[27].find(" shots 2 "), std::string::npos) << records[27];
    EXPECT_NE(records[27].find("ship 0 1 234 614 200 25 1 "), std::string::npos) << records[27];
    EXPECT_NE(records[27].find("shot 0 1 0 234 463 270 5 27 1 34\n"), std::string::npos) << records[27];
    EXPECT_NE(records[27].find("shot 1 1 0 234 593 270 5 1 1 34\n"), std::string::npos) << records[27];
}

// P pauses from the tick it goes down: result 1, frame and seed stand still,
// the shot does not move; the next fresh press resumes.
TEST(Replay, PauseFreezesTheGame)
{
    std::vector<std::string> records = Records(Replay(Ticks(6), "3 p down\n4 p up\n5 p down\n"));
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[3].substr(0, records[3].find('\n')),
              "tick 3 result 1 frame 2 score 0 seed 110813341 paused 1 mute 0 gauge 200 1 ships 1 shots 1 shotslen 50");
    EXPECT_NE(records[4].find("tick 4 result 1 frame 2 "), std::string::npos) << records[4];
    EXPECT_NE(records[4].find("shot 0 1 0 234 588 270 5 2 1 34\n"), std::string::npos) << records[4];
    EXPECT_NE(records[5].find("tick 5 result 0 frame 3 score 0 seed 3921630994 paused 0 "), std::string::npos)
        << records[5];
    EXPECT_NE(records[5].find("shot 0 1 0 234 583 270 5 3 1 34\n"), std::string::npos) << records[5];
}

// K held with the application active ends the game in that tick (result 2,
// gauge 0 and disabled, the ship removed); the runner keeps ticking and the
// player's shot flies on. K with the application inactive does nothing.
TEST(Replay, SelfDestructionEndsTheGameAndTicksGoOn)
{
    std::vector<std::string> records =
        Records(Replay(Ticks(8), "2 active 0\n2 k down\n3 active 1\n"));
    ASSERT_EQ(records.size(), 9u);
    EXPECT_NE(records[2].find("tick 2 result 0 "), std::string::npos) << records[2];
    EXPECT_NE(records[2].find(" ships 1 "), std::string::npos) << records[2];
    EXPECT_NE(records[3].find("tick 3 result 2 frame 3 "), std::string::npos) << records[3];
    EXPECT_NE(records[3].find(" gauge 0 0 ships 0 shots 1 "), std::string::npos) << records[3];
    EXPECT_NE(records[8].find("tick 8 result 0 frame 8 "), std::string::npos) << records[8];
    EXPECT_NE(records[8].find("shot 0 1 0 234 558 270 5 8 1 34\n"), std::string::npos) << records[8];
}

// The same seed and script give the same bytes; another seed gives another game.
TEST(Replay, SameSeedAndScriptSameTrace)
{
    const std::string script = "100 left down\n400 left up\n900 ctrl down\n1000 a down\n1001 a up\n";
    ReplayOptions options = Ticks(3000);
    std::string first = Replay(options, script);
    std::string second = Replay(options, script);
    EXPECT_EQ(first, second);

    options.seed = 48;
    EXPECT_NE(Replay(options, script), first);
}

// Pictures are written after every K-th tick only, as 500 x 700 PNG files named by the tick.
TEST(Replay, FramesAfterEveryKthTick)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ReplayOptions options = Ticks(9);
    options.frames = folder.path().toStdString();
    options.every = 4;
    RunReplay(options, {}, nullptr, nullptr);

    QStringList written = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"frame-000004.png", "frame-000008.png"}));
    QImage picture(folder.filePath("frame-000008.png"));
    EXPECT_EQ(picture.size(), QSize(500, 700));
}

}  // namespace
