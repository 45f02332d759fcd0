// The trace format of vexolan-replay: one record per tick, fields in a fixed
// order, every Double as "%.17g" prints it.

#include "trace.h"

#include "hra/hra.h"
#include "platform/gauge.h"
#include "platform/headless/headless_platform.h"
#include "platform/image.h"
#include "platform/rtl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string Printf17g(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Formatted(double value)
{
    std::string out;
    AppendDouble(out, value);
    return out;
}

class AppendDoubleTable : public testing::TestWithParam<std::pair<double, const char*>> {};

// Doubles print exactly as C's "%.17g": shortest forms, exponents, signed zero, the extremes.
TEST_P(AppendDoubleTable, PrintsAsPrintf17g)
{
    auto [value, text] = GetParam();
    EXPECT_EQ(Formatted(value), text);
    EXPECT_EQ(Formatted(value), Printf17g(value));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppendDoubleTable,
    testing::Values(std::pair{0.0, "0"}, std::pair{-0.0, "-0"}, std::pair{234.0, "234"}, std::pair{593.0, "593"},
                    std::pair{-0.75, "-0.75"}, std::pair{0.1, "0.10000000000000001"},
                    std::pair{0.5005, "0.50049999999999994"}, std::pair{1.0 / 3, "0.33333333333333331"},
                    std::pair{1e-5, "1.0000000000000001e-05"}, std::pair{0.0001, "0.0001"},
                    std::pair{1e16, "10000000000000000"}, std::pair{1e17, "1e+17"},
                    std::pair{4.9406564584124654e-324, "4.9406564584124654e-324"},
                    std::pair{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                    std::pair{std::numeric_limits<double>::infinity(), "inf"},
                    std::pair{-std::numeric_limits<double>::infinity(), "-inf"}));

// Over many arbitrary bit patterns the fast formatting never strays from "%.17g".
TEST(AppendDouble, MatchesPrintfOnArbitraryBitPatterns)
{
    std::mt19937_64 bits(20240601);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t pattern = bits();
        double value;
        std::memcpy(&value, &pattern, sizeof value);
        ASSERT_EQ(Formatted(value), Printf17g(value)) << "bits " << pattern;
    }
}

void SetShot(Tsimple& shot, double speed, std::int32_t age, bool alive, std::int32_t damage)
{
    shot.speed = speed;
    shot.age = age;
    shot.alive = alive;
    shot.damage = damage;
}

// A game built by hand, in a state that touches every field of the record.
class TraceRecord : public testing::Test {
protected:
    void SetUp() override
    {
        gauge.SetMaxValue(200);
        RandSeed = 47;
        game = std::make_unique<Tgame>(image, true);

        Tship& player = *game->ships[0];
        player.x = 0.1;
        player.y = -2.5;
        player.hitPoints = -34;
        player.cooldown = -7;
        player.autoFire = false;
        player.speed = 4;
        player.weapon->Arm(1, 5, {11.25, -11.25, 5.625, -5.625, 0, 0});

        auto enemy = std::make_unique<Tenemy>(3, 100, 50, 1);
        enemy->x = 84;
        enemy->y = 34;
        enemy->hitPoints = 100;
        enemy->cooldown = 0;
        enemy->autoFire = true;
        enemy->speed = 0.5;
        enemy->vx = -0.75;
        enemy->vy = 0.5005;
        enemy->weapon->Arm(3, 1, {0});
        game->ships[1] = std::move(enemy);
        game->shipCount = 2;

        game->shots[0] = std::make_unique<Tsimple>(0, 234, 593, 270);
        game->shots[1] = std::make_unique<Tslowheat>(1, 1e-5, 700, -95);
        game->shots[2] = std::make_unique<Theat>(1, 483.5, 16.25, 90);
        SetShot(*game->shots[0], 5, 1, true, 34);
        SetShot(*game->shots[1], 2, 300, false, 80);
        SetShot(*game->shots[2], 6.5, 13, true, 25);
        game->shotCount = 3;

        game->frame = 12345678901;
        game->score->SetValue(7);
        game->paused = true;
        mute = true;
        gauge.SetProgress(150);
        gauge.SetEnabled(false);
        RandSeed = 4294967295u;
    }

    HeadlessPlatform platform;
    TImage image{500, 700};
    TGauge gauge;
    std::unique_ptr<Tgame> game;
    const SoundCalls sounds{{"heat.wav", 8193}, {"boltgune.wav", 8193}};
};

// Each field lands in its place: the tick line, ships with "-" for the player's
// velocity and comma-joined angles, shots with their kind by class, then the sounds.
TEST_F(TraceRecord, EveryFieldInItsPlace)
{
    std::string out;
    FormatRecord(out, 42, 2, *game, gauge, sounds);
    EXPECT_EQ(out,
              "tick 42 result 2 frame 12345678901 score 7 seed 4294967295 paused 1 mute 1 gauge 150 0 ships 2 shots 3 "
              "shotslen 50\n"
              "ship 0 1 0.10000000000000001 -2.5 -34 -7 0 4 - - 1 5 25 11.25,-11.25,5.625,-5.625,0,0\n"
              "ship 1 0 84 34 100 0 1 0.5 -0.75 0.50049999999999994 3 1 50 0\n"
              "shot 0 1 0 234 593 270 5 1 1 34\n"
              "shot 1 2 1 1.0000000000000001e-05 700 -95 2 300 0 80\n"
              "shot 2 3 1 483.5 16.25 90 6.5 13 1 25\n"
              "sound heat.wav 8193\n"
              "sound boltgune.wav 8193\n");
}

// The velocity dash follows the class, not isPlayer: an enemy flagged as a player still shows vx and vy.
TEST_F(TraceRecord, VelocityShownForEveryEnemy)
{
    game->ships[1]->isPlayer = true;
    std::string out;
    FormatRecord(out, 1, 0, *game, gauge, {});
    EXPECT_NE(out.find("ship 1 1 84 34 100 0 1 0.5 -0.75 0.50049999999999994 3 1 50 0\n"), std::string::npos) << out;
}

// Entries beyond the counts are not printed; shotslen still tells the list's length.
TEST_F(TraceRecord, OnlyCountedEntriesPrinted)
{
    game->shipCount = 1;
    game->shotCount = 0;
    std::string out;
    FormatRecord(out, 3, 0, *game, gauge, {});
    EXPECT_EQ(out,
              "tick 3 result 0 frame 12345678901 score 7 seed 4294967295 paused 1 mute 1 gauge 150 0 ships 1 shots 0 "
              "shotslen 50\n"
              "ship 0 1 0.10000000000000001 -2.5 -34 -7 0 4 - - 1 5 25 11.25,-11.25,5.625,-5.625,0,0\n");
}

// A record that cannot be formatted (an empty entry inside the count) leaves
// the file with the earlier records only, none of its own lines.
TEST_F(TraceRecord, FailedRecordWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string path = folder.filePath("trace.txt").toStdString();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    TraceWriter writer(file, path);
    std::string first;
    FormatRecord(first, 5, 0, *game, gauge, sounds);
    writer.Write(5, 0, *game, gauge, sounds);

    game->shotCount = 4;  // entry 3 is empty
    EXPECT_THROW(writer.Write(6, 0, *game, gauge, sounds), std::logic_error);
    writer.Flush();
    std::fclose(file);

    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str(), first);
}

}  // namespace
