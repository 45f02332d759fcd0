#include "hra_fixture.h"

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"

#include <cmath>
#include <typeinfo>

namespace {

using EnemyTest = HraTest;

// The level sets the speed: level x 0.05 + 0.45.
TEST_F(EnemyTest, Constructor_SpeedFollowsTheLevel)
{
    struct Case {
        std::uint8_t level;
        double speed;
    };
    for (const Case& c : {Case{1, 0.5}, Case{2, 0.55}, Case{11, 1.0}, Case{0, 0.45}, Case{3, 0.6}, Case{8, 0.85}}) {
        Tenemy enemy(1, 0, 0, c.level);
        EXPECT_EQ(enemy.speed, c.speed) << int(c.level);
    }
}

// The constructor's fixed values and the centre 16 pixels off the arguments.
TEST_F(EnemyTest, Constructor_FacesDownWithAutofire)
{
    Tenemy enemy(3, 0, 0, 1);
    EXPECT_FALSE(enemy.isPlayer);
    EXPECT_TRUE(enemy.autoFire);
    EXPECT_EQ(enemy.angle, 90);
    EXPECT_EQ(enemy.hitPoints, 100);
    EXPECT_EQ(enemy.cooldown, 0);
    EXPECT_EQ(enemy.x, -16);
    EXPECT_EQ(enemy.y, -16);
    EXPECT_TRUE(enemy.sprite->Transparent());
}

// The vertical velocity is drawn first, then the horizontal one, each
// (Random(Round(2001 x speed) + 1) - 999 x speed) / 1000.
TEST_F(EnemyTest, Constructor_DrawsVyThenVx)
{
    struct Case {
        std::uint8_t level;
        double vy, vx;
    };
    // From seed 47: Random(1001) gives 475 then 25; Random(2002) gives 950 then 51.
    for (const Case& c : {Case{1, -0.0245, -0.4745}, Case{11, -0.049, -0.948}}) {
        RandSeed = 47;
        Tenemy enemy(2, 100, 100, c.level);
        EXPECT_DOUBLE_EQ(enemy.vy, c.vy) << int(c.level);
        EXPECT_DOUBLE_EQ(enemy.vx, c.vx) << int(c.level);
        Lcg lcg{47};
        lcg.Next(1);
        lcg.Next(1);
        EXPECT_EQ(RandSeed, lcg.seed) << "exactly two draws";
    }
}

// An enemy sprite that cannot be loaded fails the construction before any velocity is drawn.
TEST_F(EnemyTest, Constructor_FailsBeforeDrawing)
{
    folder.Remove("enemy2.bmp");
    RandSeed = 47;
    try {
        Tenemy enemy(2, 0, 0, 1);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file enemy2.bmp");
    }
    EXPECT_EQ(RandSeed, 47u);
    folder.Write("enemy3.bmp", 31, 32, sprite_colour::enemy);
    Tenemy wrongSize(3, 0, 0, 1);
    EXPECT_TRUE(badSprite);
}

// Kind-1 enemies get a three-shot fan from level 5; the other kinds always fire one shot.
TEST_F(EnemyTest, Constructor_WeaponByKindAndLevel)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t level;
        std::uint8_t count;
        std::vector<double> angles;
        std::int32_t reload;
    };
    const Case cases[] = {{1, 4, 1, {0}, 25},  {1, 5, 3, {0, -22.5, 22.5}, 25}, {1, 0, 1, {0}, 25},
                          {2, 5, 1, {0}, 200}, {3, 9, 1, {0}, 50},              {2, 1, 1, {0}, 200}};
    for (const Case& c : cases) {
        Tenemy enemy(c.kind, 0, 0, c.level);
        EXPECT_EQ(enemy.weapon->kind, c.kind);
        EXPECT_EQ(enemy.weapon->count, c.count) << int(c.kind) << " level " << int(c.level);
        EXPECT_EQ(enemy.weapon->angles, c.angles);
        EXPECT_EQ(enemy.weapon->reload, c.reload);
    }
}

// An enemy made at (0, 0) starts at (-16, -16); its first move bounces it to
// (16, 16) and reverses both velocities.
TEST_F(EnemyTest, Move_BouncesOffTheTopLeftCorner)
{
    RandSeed = 47;
    Tenemy enemy(1, 0, 0, 1);
    const double vx = enemy.vx;
    const double vy = enemy.vy;
    ASSERT_NE(vx, 0);
    ASSERT_NE(vy, 0);
    RandSeed = 47;  // Random(100) gives 47 then 2: no change of course
    enemy.Move(500, 700);
    EXPECT_EQ(enemy.x, 16);
    EXPECT_EQ(enemy.y, 16);
    EXPECT_EQ(enemy.vx, -vx);
    EXPECT_EQ(enemy.vy, -vy);
}

struct BounceCase {
    const char* name;
    double x, y, vx, vy;
    double endX, endY, endVx, endVy;
};

class EnemyBounds : public HraTest, public ::testing::WithParamInterface<BounceCase> {};

// Each velocity is bounded to 1.5 x speed every tick, then the enemy moves
// vx and vy / 4 and bounces off its zone's edges (the zone line at 300).
TEST_P(EnemyBounds, Move_BoundsAndBounces)
{
    const BounceCase& c = GetParam();
    Tenemy enemy(1, 0, 0, 1);
    enemy.x = c.x;
    enemy.y = c.y;
    enemy.vx = c.vx;
    enemy.vy = c.vy;
    RandSeed = 47;  // neither chance comes up
    enemy.Move(500, 700);
    EXPECT_EQ(enemy.x, c.endX);
    EXPECT_EQ(enemy.y, c.endY);
    EXPECT_EQ(enemy.vx, c.endVx);
    EXPECT_EQ(enemy.vy, c.endVy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyBounds,
    ::testing::Values(BounceCase{"vx_bounded", 100, 100, 0.9, 0, 100.75, 100, 0.75, 0},
                      BounceCase{"negative_vx_bounded", 100, 100, -0.9, 0, 99.25, 100, -0.75, 0},
                      BounceCase{"vy_bounded", 100, 100, 0, 2, 100, 100.1875, 0, 0.75},
                      BounceCase{"zone_line", 100, 283.9, 0, 0.75, 100, 284, 0, -0.75},
                      BounceCase{"right_edge", 483.5, 100, 0.75, 0, 484, 100, -0.75, 0},
                      BounceCase{"inside_no_bounce", 300, 200, 0.5, -0.5, 300.5, 199.875, 0.5, -0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The draws of one move come in order: horizontal chance, its change,
// vertical chance, its change; the change uses Round(2000 x speed) + 1,
// which differs from the constructor's 2001 at speed 1.0.
TEST_F(EnemyTest, Move_DrawsChancesAndChangesInOrder)
{
    struct Level {
        std::uint8_t level;
        std::int32_t range;  // Round(2000 x speed) + 1
        double offset;       // 999 x speed
    };
    for (const Level& l : {Level{1, 1001, 499.5}, Level{11, 2001, 999}}) {
        Tenemy enemy(1, 216, 116, l.level);
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            for (int vertical = 0; vertical < 2; ++vertical) {
                // A seed whose draws give the wanted chances, predicted independently.
                std::uint32_t seed = 1;
                double changeX = 0, changeY = 0;
                for (;; ++seed) {
                    Lcg lcg{seed};
                    const bool hx = lcg.Next(100) == 0;
                    const std::int32_t dx = hx ? lcg.Next(l.range) : 0;
                    const bool hy = lcg.Next(100) == 0;
                    const std::int32_t dy = hy ? lcg.Next(l.range) : 0;
                    if (hx == (horizontal == 1) && hy == (vertical == 1)) {
                        changeX = hx ? (dx - l.offset) / 1000 : 0;
                        changeY = hy ? (dy - l.offset) / 1000 : 0;
                        break;
                    }
                }
                enemy.x = 200;
                enemy.y = 100;
                enemy.vx = 0;
                enemy.vy = 0;
                RandSeed = seed;
                enemy.Move(500, 700);
                const std::string where = "level " + std::to_string(l.level) + " chances " +
                                          std::to_string(horizontal) + std::to_string(vertical);
                EXPECT_DOUBLE_EQ(enemy.vx, changeX) << where;
                EXPECT_DOUBLE_EQ(enemy.vy, changeY) << where;
                EXPECT_DOUBLE_EQ(enemy.x, 200 + changeX) << where;
                EXPECT_DOUBLE_EQ(enemy.y, 100 + changeY / 4) << where;
            }
        }
    }
}

// Over many moves a level-1 enemy's velocities never exceed 0.75 in size and
// its centre stays inside its zone.
TEST_F(EnemyTest, Move_StaysBoundedOverManyTicks)
{
    RandSeed = 12345;
    Tenemy enemy(1, 250, 150, 1);
    for (int tick = 0; tick < 20000; ++tick) {
        enemy.Move(500, 700);
        ASSERT_LE(std::fabs(enemy.vx), 0.75);
        ASSERT_LE(std::fabs(enemy.vy), 0.75);
        ASSERT_GE(enemy.x, 16);
        ASSERT_LE(enemy.x, 484);
        ASSERT_GE(enemy.y, 16);
        ASSERT_LE(enemy.y, 284);
    }
}

// Once reloaded, an enemy draws Random(50) each tick and fires on a 0; the
// cooldown keeps falling meanwhile and becomes the reload after the volley.
TEST_F(EnemyTest, Fire_OnTheFirstLuckyDrawAfterReloading)
{
    Tenemy enemy(1, 116, 116, 5);
    Ashots shots(50);
    std::int32_t shotCount = 0;
    // From seed 47, Random(50) gives 23, 1, 45, 25, 0.
    RandSeed = 47;
    for (int tick = 1; tick <= 4; ++tick) {
        enemy.Fire(shots, shotCount);
        EXPECT_EQ(shotCount, 0);
        EXPECT_EQ(enemy.cooldown, -tick);
    }
    enemy.Fire(shots, shotCount);
    ASSERT_EQ(shotCount, 3);
    EXPECT_EQ(enemy.cooldown, 25);
    const double angles[] = {90, 67.5, 112.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(typeid(*shots[i]), typeid(Tsimple));
        EXPECT_EQ(shots[i]->angle, angles[i]);
        EXPECT_EQ(shots[i]->x, 100);
        EXPECT_EQ(shots[i]->y, 116);  // 16 below the centre
        EXPECT_EQ(shots[i]->side, 1);
        EXPECT_EQ(shots[i]->sprite->Width(), 3);  // simple.bmp
    }
}

// No draw is made while the weapon reloads or autofire is off.
TEST_F(EnemyTest, Fire_NoDrawWhileReloadingOrWithoutAutofire)
{
    Tenemy enemy(2, 100, 100, 1);
    Ashots shots(50);
    std::int32_t shotCount = 0;
    RandSeed = 47;
    enemy.cooldown = 2;
    enemy.Fire(shots, shotCount);
    EXPECT_EQ(RandSeed, 47u);
    enemy.cooldown = 0;
    enemy.autoFire = false;
    enemy.Fire(shots, shotCount);
    EXPECT_EQ(RandSeed, 47u);
    EXPECT_EQ(enemy.cooldown, -1);
    EXPECT_EQ(shotCount, 0);
}

}  // namespace
