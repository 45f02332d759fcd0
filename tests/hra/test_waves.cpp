#include "game_fixture.h"

#include "platform/exceptions.h"
#include "platform/rtl.h"

#include <typeinfo>

namespace {

using WaveTest = GameTest;

constexpr std::uint64_t two32 = 1ull << 32;

// The seed before a draw whose Random(n) is 0 exactly for n <= largest.
std::uint32_t SeedSpawningUpTo(std::uint32_t largest)
{
    return SeedBefore(static_cast<std::uint32_t>((two32 + largest) / (largest + 1)));
}

struct WaveCase {
    std::int32_t score;
    std::uint8_t level;
    std::int32_t cap;
    std::int32_t divisor;
};

class Waves : public GameTest, public ::testing::WithParamInterface<WaveCase> {
protected:
    void FillShips(std::int32_t count)
    {
        while (game->shipCount < count)
            AddEnemy(20 * game->shipCount, 50);
    }
};

// Below the cap one enemy spawns with a chance of one in the divisor
// (Max(250 - (s div 10) * 10 - 3s, 15)); at the cap, or with all 20 entries
// taken, nothing is drawn at all.
TEST_P(Waves, SpawnEnemies_CapAndDivisorFollowTheScore)
{
    const WaveCase& c = GetParam();
    NewGame();
    game->score->SetValue(c.score);
    FillShips(std::min(c.cap, 20));
    RandSeed = 47;
    game->SpawnEnemies();
    EXPECT_EQ(RandSeed, 47u) << "no draw at the cap";
    EXPECT_EQ(game->shipCount, std::min(c.cap, 20));

    NewGame();
    game->score->SetValue(c.score);
    FillShips(std::min(c.cap, 20) - 1);
    const std::int32_t below = game->shipCount;
    // Random(divisor) is 0 from this seed, Random(divisor + 1) is not.
    RandSeed = SeedSpawningUpTo(c.divisor);
    game->SpawnEnemies();
    ASSERT_EQ(game->shipCount, below + 1) << "spawns with divisor " << c.divisor;
    EXPECT_EQ(game->ships[below]->speed, static_cast<double>(c.level * 0.05L + 0.45L));

    // Random(divisor) is not 0 from this seed: one draw, no spawn.
    game->ships[below].reset();
    game->shipCount = below;
    const std::uint32_t seed = SeedSpawningUpTo(c.divisor - 1);
    RandSeed = seed;
    game->SpawnEnemies();
    EXPECT_EQ(game->shipCount, below);
    Lcg lcg{seed};
    lcg.Next(1);
    EXPECT_EQ(RandSeed, lcg.seed);
}

INSTANTIATE_TEST_SUITE_P(Scores, Waves,
                         ::testing::Values(WaveCase{0, 1, 10, 250}, WaveCase{10, 2, 10, 210},
                                           WaveCase{59, 6, 10, 23}, WaveCase{60, 7, 10, 15},
                                           WaveCase{190, 20, 11, 15}, WaveCase{1990, 200, 20, 15},
                                           WaveCase{2549, 255, 22, 15}, WaveCase{2550, 0, 10, 15}),
                         [](const auto& info) { return "score_" + std::to_string(info.param.score); });

// The draws of a spawn come in order: divisor, placement, x, y (placement 0
// only), kind, then the enemy's vy and vx; the enemy is appended.
TEST_F(WaveTest, SpawnEnemies_DrawOrder)
{
    for (std::int32_t placement : {0, 1}) {
        NewGame();
        game->score->SetValue(30);  // level 4: kinds 1 to 3, speed 0.65
        // A seed whose first draw spawns and whose placement draw is `placement`.
        std::uint32_t next = 1;
        while (Lcg{next}.Next(2) != placement)
            ++next;
        Lcg lcg{next};
        const std::int32_t drawnPlacement = lcg.Next(2);
        const std::int32_t x = lcg.Next(500);
        const std::int32_t y = drawnPlacement == 0 ? lcg.Next(300) : 0;
        const std::int32_t kind = lcg.Next(3) + 1;
        const std::int32_t vy = lcg.Next(1302);
        const std::int32_t vx = lcg.Next(1302);

        RandSeed = SeedBefore(next);
        game->SpawnEnemies();
        ASSERT_EQ(game->shipCount, 2) << placement;
        const auto& enemy = dynamic_cast<const Tenemy&>(*game->ships[1]);
        EXPECT_EQ(enemy.x, x - 16) << placement;
        EXPECT_EQ(enemy.y, y - 16) << placement;
        EXPECT_EQ(enemy.weapon->kind, kind) << placement;
        EXPECT_DOUBLE_EQ(enemy.vy, (vy - 649.35) / 1000) << placement;
        EXPECT_DOUBLE_EQ(enemy.vx, (vx - 649.35) / 1000) << placement;
        EXPECT_EQ(RandSeed, lcg.seed) << placement;
    }
}

// At score 2550 the level wraps to 0 and the kind draw is Random(0): it yields
// 0, so the kind is 1, and still advances the sequence.
TEST_F(WaveTest, SpawnEnemies_LevelZeroDrawsKindFromRandomZero)
{
    NewGame();
    game->score->SetValue(2550);
    RandSeed = SeedBefore(1);
    Lcg lcg{1};
    const std::int32_t placement = lcg.Next(2);
    lcg.Next(500);
    if (placement == 0)
        lcg.Next(300);
    lcg.Next(0);
    // Level 0: speed 0.45, Round(900.45) + 1 = 901.
    const std::int32_t vy = lcg.Next(901);
    lcg.Next(901);
    game->SpawnEnemies();
    ASSERT_EQ(game->shipCount, 2);
    EXPECT_EQ(game->ships[1]->weapon->kind, 1);
    EXPECT_EQ(game->ships[1]->speed, 0.45);
    EXPECT_DOUBLE_EQ(dynamic_cast<const Tenemy&>(*game->ships[1]).vy, (vy - 449.55) / 1000);
    EXPECT_EQ(RandSeed, lcg.seed);
}

// At score 0 every spawned enemy is kind 1 at level 1.
TEST_F(WaveTest, SpawnEnemies_OnlyKindOneAtLevelOne)
{
    NewGame();
    for (std::uint32_t next = 1; next < 200; ++next) {
        RandSeed = SeedBefore(next);
        game->SpawnEnemies();
        ASSERT_EQ(game->shipCount, 2);
        EXPECT_EQ(game->ships[1]->weapon->kind, 1);
        EXPECT_EQ(game->ships[1]->speed, 0.5);
        EXPECT_GE(game->ships[1]->x, -16);
        EXPECT_LE(game->ships[1]->x, 483);
        EXPECT_GE(game->ships[1]->y, -16);
        EXPECT_LE(game->ships[1]->y, 283);
        game->ships[1].reset();
        game->shipCount = 1;
    }
}

// An enemy sprite that cannot be loaded fails the spawn after its draws: no
// enemy is added and the list stays intact.
TEST_F(WaveTest, SpawnEnemies_FailedEnemyAddsNothing)
{
    NewGame();
    folder.Remove("enemy1.bmp");
    RandSeed = SeedBefore(1);
    Lcg lcg{1};
    const std::int32_t placement = lcg.Next(2);
    lcg.Next(500);
    if (placement == 0)
        lcg.Next(300);
    lcg.Next(1);
    EXPECT_THROW(game->SpawnEnemies(), EFOpenError);
    EXPECT_EQ(game->shipCount, 1);
    EXPECT_EQ(game->ships[1], nullptr);
    EXPECT_EQ(RandSeed, lcg.seed);
}

}  // namespace
