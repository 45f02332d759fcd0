// Games started at a high score (--start-score), replayed for a few thousand
// ticks around the scores where the rules of the waves change: the spawn
// divisor's steps, the cap's steps (and the 20-entry ship list), the level's
// wrap at 2550 and the kind-1 enemies' fan of three from level 5.
//
// Every tick of each trace is checked against the rules, worked out here from
// the previous tick's record alone:
// - the enemies that died are the score's rise, so the ship count after the
//   clean-up is known; a spawn is the one ship more after it;
// - below min(cap, 20) the spawn's chance is the first random draw of the
//   tick, Random(divisor), made from the previous record's seed: the test
//   draws it too and knows whether an enemy must appear; at the cap or with a
//   full list none may appear;
// - a new enemy has the speed of the level, the kind its draws give
//   (placement, x, y, then Random(Min(3, level)) + 1) and the weapon of its
//   kind and level;
// - no enemy ever moves faster than 1.5 times its speed, nor leaves its zone.
// The pinned long game from score 2549 is one of the cases, so its digest
// pins a trace that keeps these rules.

#include "options.h"
#include "runner.h"
#include "script.h"
#include "trace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The rules of the waves, as the game's design states them ----

constexpr int shipListLength = 20;

int Level(std::int32_t score)
{
    return (score / 10 + 1) % 256;
}

int Cap(std::int32_t score)
{
    return Level(score) / 20 + 10;
}

// Room for enemies: the cap, but never more than the ship list holds.
int Room(std::int32_t score)
{
    return std::min(Cap(score), shipListLength);
}

int Divisor(std::int32_t score)
{
    return std::max(250 - (score / 10) * 10 - 3 * score, 15);
}

double LevelSpeed(int level)
{
    return level * 0.05 + 0.45;
}

// The game's one random source: RandSeed * 134775813 + 1, then the high 32
// bits of range * RandSeed.
struct RandomSource {
    std::uint32_t seed;

    std::uint32_t Random(std::uint32_t range)
    {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(range) * seed) >> 32);
    }
};

// ---- The trace, read back ----

struct ShipRecord {
    bool player = false;
    double x = 0;
    double y = 0;
    double speed = 0;
    double vx = 0;
    double vy = 0;
    int weaponKind = 0;
    int weaponCount = 0;
    int reload = 0;
    std::vector<double> angles;
};

struct TickRecord {
    std::int64_t tick = -1;
    int result = 0;
    std::int32_t score = 0;
    std::uint32_t seed = 0;
    int paused = 0;
    int shipCount = 0;
    std::vector<ShipRecord> ships;

    bool HasPlayer() const { return !ships.empty() && ships[0].player; }
};

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    while (!line.empty()) {
        std::size_t end = line.find(' ');
        words.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    }
    return words;
}

template <typename Number>
Number Parse(std::string_view word)
{
    Number value{};
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == word.data() + word.size()) << "not a number: " << word;
    return value;
}

std::vector<double> Angles(std::string_view list)
{
    std::vector<double> angles;
    for (;;) {
        std::size_t end = list.find(',');
        angles.push_back(Parse<double>(list.substr(0, end)));
        if (end == std::string_view::npos)
            return angles;
        list = list.substr(end + 1);
    }
}

// Reads a trace file record by record, the ship lines included.
class TraceReader {
public:
    explicit TraceReader(const std::string& path) : file(path) {}

    bool Next(TickRecord& record)
    {
        if (pending.empty() && !std::getline(file, pending))
            return false;
        std::vector<std::string_view> words = Words(pending);
        if (words.size() != 23 || words[0] != "tick") {
            ADD_FAILURE() << "not a tick line: " << pending;
            return false;
        }
        record = TickRecord{};
        record.tick = Parse<std::int64_t>(words[1]);
        record.result = Parse<int>(words[3]);
        record.score = Parse<std::int32_t>(words[7]);
        record.seed = Parse<std::uint32_t>(words[9]);
        record.paused = Parse<int>(words[11]);
        record.shipCount = Parse<int>(words[18]);
        pending.clear();
        while (std::getline(file, pending) && pending.rfind("tick ", 0) != 0) {
            if (pending.rfind("ship ", 0) != 0)
                continue;
            words = Words(pending);
            if (words.size() != 15) {
                ADD_FAILURE() << "not a ship line: " << pending;
                return false;
            }
            ShipRecord ship;
            ship.player = words[2] == "1";
            ship.x = Parse<double>(words[3]);
            ship.y = Parse<double>(words[4]);
            ship.speed = Parse<double>(words[8]);
            if (!ship.player) {
                ship.vx = Parse<double>(words[9]);
                ship.vy = Parse<double>(words[10]);
            }
            ship.weaponKind = Parse<int>(words[11]);
            ship.weaponCount = Parse<int>(words[12]);
            ship.reload = Parse<int>(words[13]);
            ship.angles = Angles(words[14]);
            record.ships.push_back(std::move(ship));
        }
        if (file.eof())
            pending.clear();
        return true;
    }

private:
    std::ifstream file;
    std::string pending;
};

// ---- The games ----

enum class Pilot {
    Sweeping,  // autofire on, up to the top of its zone, then left and right: kills, then dies
    Unarmed,   // the same with autofire switched off: no kills
    Gone,      // K held from the first tick: no player, the score never moves
    Pinned,    // the keys of the pinned long regressions (pauses included), 20 000 ticks
};

std::string Script(Pilot pilot, std::int64_t ticks)
{
    if (pilot == Pilot::Gone)
        return "1 k down\n";
    std::string script = "1 up down\n";
    if (pilot == Pilot::Unarmed)
        script += "1 a down\n2 a up\n";
    script += "81 up up\n";
    // Half across the field and back: 120 ticks of 4 pixels.
    bool left = true;
    for (std::int64_t tick = 90; tick <= ticks; tick += 120, left = !left) {
        const char* key = left ? "left" : "right";
        script += std::to_string(tick) + " " + key + " down\n";
        script += std::to_string(tick + 119) + " " + key + " up\n";
    }
    return script;
}

const char* PilotName(Pilot pilot)
{
    switch (pilot) {
    case Pilot::Sweeping:
        return "Sweeping";
    case Pilot::Unarmed:
        return "Unarmed";
    case Pilot::Gone:
        return "Gone";
    case Pilot::Pinned:
        return "Pinned";
    }
    return "?";
}

struct StartCase {
    std::int32_t score;
    // What the design's tables give for that score.
    int level;
    int cap;
    int divisor;
    Pilot pilot;
    std::uint32_t seed;
    std::int32_t reaches;  // the score the game must reach: the boundary it crosses in play
};

// Names the case in test listings.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << "score " << c.score << ", " << PilotName(c.pilot) << ", seed " << c.seed;
}

// What a whole game showed, for the checks of the case as a whole.
struct Summary {
    std::int32_t finalScore = 0;
    int spawns = 0;
    int spawnsAtStartScore = 0;
    int chances = 0;         // ticks below the room, where the spawn was drawn
    int highestShips = 0;
    int highestShipsAtStartScore = 0;
    int finalShips = 0;
    bool playerAlive = false;
    std::set<int> kindsAtStartScore;
    bool fanAtStartScore = false;
};

// Checks one tick against the previous one and adds it to the summary.
void CheckTick(const TickRecord& before, const TickRecord& now, std::int32_t startScore, Summary& summary)
{
    const std::string at = "tick " + std::to_string(now.tick) + " (score " + std::to_string(now.score) + ")";
    ASSERT_EQ(static_cast<int>(now.ships.size()), now.shipCount) << at;
    if (now.paused) {
        // A paused tick changes nothing and draws nothing.
        ASSERT_EQ(now.result, 1) << at;
        ASSERT_EQ(now.seed, before.seed) << at;
        ASSERT_EQ(now.score, before.score) << at;
        ASSERT_EQ(now.shipCount, before.shipCount) << at;
        return;
    }
    ASSERT_LE(now.shipCount, shipListLength) << at;

    // The clean-up removes the enemies that died, one point each, and the
    // player's ship when it died; then at most one enemy is added, at the end.
    const int killed = now.score - before.score;
    ASSERT_GE(killed, 0) << at;
    const int playerRemoved = before.HasPlayer() && !now.HasPlayer() ? 1 : 0;
    const int afterCleanUp = before.shipCount - killed - playerRemoved;
    ASSERT_GE(afterCleanUp, 0) << at;
    const int added = now.shipCount - afterCleanUp;
    ASSERT_TRUE(added == 0 || added == 1) << at << ": " << added << " ships added";

    const int level = Level(now.score);
    if (afterCleanUp >= Room(now.score)) {
        ASSERT_EQ(added, 0) << at << ": a ship spawned with " << afterCleanUp << " present, cap "
                            << Cap(now.score);
    } else {
        // The spawn's draw is the tick's first.
        ++summary.chances;
        RandomSource draws{before.seed};
        const bool spawns = draws.Random(static_cast<std::uint32_t>(Divisor(now.score))) == 0;
        ASSERT_EQ(added, spawns ? 1 : 0) << at << ": divisor " << Divisor(now.score) << " from seed "
                                         << before.seed;
        if (spawns) {
            const std::uint32_t placement = draws.Random(2);
            draws.Random(500);  // x
            if (placement == 0)
                draws.Random(300);  // y
            const int kind = static_cast<int>(draws.Random(static_cast<std::uint32_t>(std::min(3, level)))) + 1;

            const ShipRecord& enemy = now.ships.back();
            ASSERT_FALSE(enemy.player) << at;
            EXPECT_NEAR(enemy.speed, LevelSpeed(level), 1e-12) << at << ": level " << level;
            EXPECT_EQ(enemy.weaponKind, kind) << at;
            const int reloads[] = {0, 25, 200, 50};
            EXPECT_EQ(enemy.reload, reloads[kind]) << at;
            if (kind == 1 && level >= 5) {
                EXPECT_EQ(enemy.weaponCount, 3) << at;
                EXPECT_EQ(enemy.angles, (std::vector<double>{0, -22.5, 22.5})) << at;
            } else {
                EXPECT_EQ(enemy.weaponCount, 1) << at;
                EXPECT_EQ(enemy.angles, (std::vector<double>{0})) << at;
            }
            ++summary.spawns;
            if (now.score == startScore) {
                ++summary.spawnsAtStartScore;
                summary.kindsAtStartScore.insert(kind);
                summary.fanAtStartScore = summary.fanAtStartScore || enemy.weaponCount == 3;
            }
        }
    }

    // Every enemy keeps to its bounds: velocities within 1.5 times its speed,
    // its centre within 16 pixels of the edges of the upper three sevenths.
    for (const ShipRecord& ship : now.ships) {
        if (ship.player)
            continue;
        const double limit = 1.5 * ship.speed * (1 + 1e-15);
        EXPECT_LE(std::fabs(ship.vx), limit) << at;
        EXPECT_LE(std::fabs(ship.vy), limit) << at;
        EXPECT_TRUE(ship.x >= 16 && ship.x <= 484 && ship.y >= 16 && ship.y <= 284)
            << at << ": an enemy at (" << ship.x << ", " << ship.y << ")";
    }

    summary.highestShips = std::max(summary.highestShips, now.shipCount);
    if (now.score == startScore)
        summary.highestShipsAtStartScore = std::max(summary.highestShipsAtStartScore, now.shipCount);
}

constexpr std::int64_t ticksPerGame = 3000;
constexpr std::int64_t ticksOfThePinnedGame = 20000;

Summary PlayAndCheck(const StartCase& c)
{
    const std::int64_t ticks = c.pilot == Pilot::Pinned ? ticksOfThePinnedGame : ticksPerGame;
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const std::string path = folder.filePath("trace.txt").toStdString();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    ReplayOptions options;
    options.ticks = ticks;
    options.startScore = c.score;
    options.seed = c.seed;
    {
        TraceWriter writer(file, path);
        const KeyScript script = c.pilot == Pilot::Pinned ? LoadScript(VEXOLAN_REPLAY_DATA "/regression-keys.txt")
                                                          : ParseScript(Script(c.pilot, ticks), "script");
        RunReplay(options, script, &writer, nullptr);
    }
    std::fclose(file);

    Summary summary;
    TraceReader trace(path);
    TickRecord before;
    TickRecord now;
    EXPECT_TRUE(trace.Next(before));
    EXPECT_EQ(before.tick, 0);
    EXPECT_EQ(before.score, c.score) << "the record of tick 0 shows the start score";
    EXPECT_EQ(before.shipCount, 1);
    while (trace.Next(now)) {
        CheckTick(before, now, c.score, summary);
        if (testing::Test::HasFatalFailure())
            return summary;
        before = std::move(now);
    }
    EXPECT_EQ(before.tick, ticks);
    summary.finalScore = before.score;
    summary.finalShips = before.shipCount;
    summary.playerAlive = before.HasPlayer();
    return summary;
}

class StartScore : public testing::TestWithParam<StartCase> {};

TEST_P(StartScore, EveryTickKeepsTheRulesOfItsScore)
{
    const StartCase& c = GetParam();
    // The case's own figures are the design's: level, cap and divisor at the start.
    ASSERT_EQ(Level(c.score), c.level);
    ASSERT_EQ(Cap(c.score), c.cap);
    ASSERT_EQ(Divisor(c.score), c.divisor);

    const Summary summary = PlayAndCheck(c);
    if (HasFatalFailure())
        return;

    // Enemies appeared at the start score itself, so its rules were put to work.
    EXPECT_GT(summary.spawnsAtStartScore, 0);
    EXPECT_LE(summary.highestShipsAtStartScore, std::min(c.cap, shipListLength));
    if (c.pilot == Pilot::Gone || c.pilot == Pilot::Unarmed) {
        EXPECT_EQ(summary.finalScore, c.score) << "nothing was shot";
    }
    EXPECT_GE(summary.finalScore, c.reaches) << "the game did not cross the boundary";
    if (c.pilot == Pilot::Gone && c.divisor == 15) {
        // Nothing dies, and from score 60 on the ships fill the list up to
        // the cap (or to its 20 entries) long before the end.
        EXPECT_EQ(summary.finalShips, std::min(c.cap, shipListLength));
    }
    // Kinds: 1 only at levels 0 and 1; 1 and 2 at level 2; all three later.
    const std::set<int> allowed = c.level <= 1 ? std::set<int>{1} : c.level == 2 ? std::set<int>{1, 2}
                                                                                  : std::set<int>{1, 2, 3};
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), summary.kindsAtStartScore.begin(),
                              summary.kindsAtStartScore.end()));
    // The fan of three: only from level 5, and there whenever a kind-1 enemy came.
    if (c.level < 5) {
        EXPECT_FALSE(summary.fanAtStartScore);
    } else if (summary.kindsAtStartScore.count(1)) {
        EXPECT_TRUE(summary.fanAtStartScore);
    }
}

std::string CaseName(const testing::TestParamInfo<StartCase>& info)
{
    return "Score" + std::to_string(info.param.score) + PilotName(info.param.pilot);
}

// Around the divisor's steps and the first levels (kinds, the fan at level 5).
// The sweeping pilots' seeds are ones with which it shoots its way across the
// boundary, so the game goes on under the next score's rules.
INSTANTIATE_TEST_SUITE_P(
    LowScores, StartScore,
    testing::Values(StartCase{0, 1, 10, 250, Pilot::Sweeping, 47, 0},
                    StartCase{9, 1, 10, 223, Pilot::Sweeping, 1, 10},
                    StartCase{10, 2, 10, 210, Pilot::Gone, 47, 10},
                    StartCase{19, 2, 10, 183, Pilot::Sweeping, 2, 20},
                    StartCase{20, 3, 10, 170, Pilot::Gone, 47, 20},
                    StartCase{39, 4, 10, 103, Pilot::Sweeping, 27, 40},
                    StartCase{40, 5, 10, 90, Pilot::Gone, 47, 40},
                    StartCase{49, 5, 10, 63, Pilot::Sweeping, 2, 50},
                    StartCase{50, 6, 10, 50, Pilot::Gone, 47, 50},
                    StartCase{59, 6, 10, 23, Pilot::Sweeping, 1, 60},
                    StartCase{59, 6, 10, 23, Pilot::Gone, 47, 59},
                    StartCase{60, 7, 10, 15, Pilot::Gone, 47, 60}),
    CaseName);

// Around the cap's steps, the full list, the level's wrap and far beyond, up
// to the highest score the scrambled score holds (where a kill would take it
// out of its range, so the pilot does not shoot).
INSTANTIATE_TEST_SUITE_P(
    HighScores, StartScore,
    testing::Values(StartCase{189, 19, 10, 15, Pilot::Gone, 47, 189},
                    StartCase{189, 19, 10, 15, Pilot::Sweeping, 2, 190},
                    StartCase{190, 20, 11, 15, Pilot::Gone, 47, 190},
                    StartCase{1989, 199, 19, 15, Pilot::Gone, 47, 1989},
                    StartCase{1989, 199, 19, 15, Pilot::Sweeping, 1, 1990},
                    StartCase{1990, 200, 20, 15, Pilot::Gone, 47, 1990},
                    StartCase{2189, 219, 20, 15, Pilot::Gone, 47, 2189},
                    StartCase{2189, 219, 20, 15, Pilot::Sweeping, 1, 2190},
                    StartCase{2190, 220, 21, 15, Pilot::Gone, 47, 2190},
                    StartCase{2389, 239, 21, 15, Pilot::Gone, 47, 2389},
                    StartCase{2390, 240, 22, 15, Pilot::Gone, 47, 2390},
                    StartCase{2549, 255, 22, 15, Pilot::Gone, 47, 2549},
                    StartCase{2549, 255, 22, 15, Pilot::Sweeping, 12, 2560},
                    StartCase{2549, 255, 22, 15, Pilot::Pinned, 47, 2550},
                    StartCase{2550, 0, 10, 15, Pilot::Gone, 47, 2550},
                    StartCase{2559, 0, 10, 15, Pilot::Sweeping, 1, 2560},
                    StartCase{2560, 1, 10, 15, Pilot::Gone, 47, 2560},
                    StartCase{100000, 17, 10, 15, Pilot::Sweeping, 1, 100001},
                    StartCase{230678, 28, 11, 15, Pilot::Gone, 47, 230678},
                    StartCase{230678, 28, 11, 15, Pilot::Unarmed, 47, 230678}),
    CaseName);

}  // namespace
