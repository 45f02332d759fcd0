#include "hra_fixture.h"

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/image.h"

namespace {

using ShipTest = HraTest;

// The constructor's values: the centre 16 pixels left of and above the
// arguments, straight up, 100 hit points, speed 4, one straight shot.
TEST_F(ShipTest, Constructor_CentresTheSpriteAndArmsOneShot)
{
    Tship ship(2, 250, 630, 7);
    EXPECT_EQ(ship.x, 234);
    EXPECT_EQ(ship.y, 614);
    EXPECT_TRUE(ship.isPlayer);
    EXPECT_FALSE(ship.autoFire);
    EXPECT_EQ(ship.angle, 270);
    EXPECT_EQ(ship.hitPoints, 100);
    EXPECT_EQ(ship.speed, 4.0);
    EXPECT_EQ(ship.cooldown, 0);
    EXPECT_TRUE(ship.sprite->Transparent());
    ASSERT_NE(ship.weapon, nullptr);
    EXPECT_EQ(ship.weapon->kind, 2);
    EXPECT_EQ(ship.weapon->count, 1);
    EXPECT_EQ(ship.weapon->angles, std::vector<double>{0});
    EXPECT_FALSE(badSprite);
}

// A ship sprite of any size but 32 x 32 loads, but raises badSprite.
TEST_F(ShipTest, Constructor_WrongSizedSpriteRaisesBadSprite)
{
    for (auto [width, height] : {std::pair{32, 31}, std::pair{31, 32}, std::pair{64, 64}}) {
        folder.Write("ship.bmp", width, height, sprite_colour::ship);
        badSprite = false;
        Tship ship(1, 100, 100, 1);
        EXPECT_TRUE(badSprite) << width << "x" << height;
        EXPECT_EQ(ship.x, 100 - width / 2);
        EXPECT_EQ(ship.y, 100 - height / 2);
    }
}

// A ship sprite that cannot be loaded fails the construction with the platform's error.
TEST_F(ShipTest, Constructor_FailsWithTheLoadError)
{
    folder.WriteInvalid("ship.bmp");
    EXPECT_THROW(Tship(1, 0, 0, 1), EInvalidGraphic);
    folder.Remove("ship.bmp");
    try {
        Tship ship(1, 0, 0, 1);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file ship.bmp");
    }
}

struct SteerCase {
    const char* name;
    std::vector<int> keys;
    bool active;
    double startX, startY;
    double endX, endY;
};

class ShipSteering : public HraTest, public ::testing::WithParamInterface<SteerCase> {};

// The arrows move the ship by its speed while the application is active, and
// the ship is then clamped into the lower four sevenths of the playfield.
TEST_P(ShipSteering, Move_StepsAndClamps)
{
    const SteerCase& c = GetParam();
    Tship ship(1, 0, 0, 1);
    ship.x = c.startX;
    ship.y = c.startY;
    for (int vk : c.keys)
        platform.keyboard.Press(vk);
    platform.keyboard.SetActive(c.active);
    ship.Move(500, 700);
    EXPECT_EQ(ship.x, c.endX);
    EXPECT_EQ(ship.y, c.endY);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShipSteering,
    ::testing::Values(SteerCase{"left", {VK_LEFT}, true, 100, 400, 96, 400},
                      SteerCase{"right_and_down", {VK_RIGHT, VK_DOWN}, true, 100, 400, 104, 404},
                      SteerCase{"up", {VK_UP}, true, 100, 400, 100, 396},
                      SteerCase{"left_clamped", {VK_LEFT}, true, 18, 400, 16, 400},
                      SteerCase{"right_clamped", {VK_RIGHT}, true, 482, 400, 484, 400},
                      SteerCase{"up_clamped_at_zone_line", {VK_UP}, true, 100, 318, 100, 316},
                      SteerCase{"down_clamped", {VK_DOWN}, true, 100, 682, 100, 684},
                      SteerCase{"left_and_right_cancel", {VK_LEFT, VK_RIGHT}, true, 100, 400, 100, 400},
                      SteerCase{"inactive_ignores_arrows", {VK_LEFT, VK_UP}, false, 100, 400, 100, 400},
                      SteerCase{"outside_is_pulled_in", {}, true, -50, 0, 16, 316}),
    [](const auto& info) { return std::string(info.param.name); });

// Holding A toggles autofire once; the next toggle needs a release and a new
// press; while the application is inactive A is ignored.
TEST_F(ShipTest, Move_AToggleAutoFireOncePerPress)
{
    struct Step {
        bool aDown;
        bool active;
        bool autoFire;
    };
    const Step steps[] = {{true, true, true},  {true, true, true},   {true, true, true}, {false, true, true},
                          {true, true, false}, {false, true, false}, {true, false, false}};
    Tship ship(1, 100, 400, 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        platform.keyboard.Set('A', steps[i].aDown);
        platform.keyboard.SetActive(steps[i].active);
        ship.Move(500, 700);
        EXPECT_EQ(ship.autoFire, steps[i].autoFire) << "tick " << i;
    }
}

// With Ctrl held from the start a kind-1 ship fires on the first tick and then every 26th.
TEST_F(ShipTest, Fire_HeldCtrlFiresEveryReloadPlusOneTicks)
{
    Tship ship(1, 116, 416, 1);
    Ashots shots(50);
    std::int32_t shotCount = 0;
    platform.keyboard.Press(VK_CONTROL);
    std::vector<int> firingTicks;
    for (int tick = 1; tick <= 60; ++tick) {
        const std::int32_t before = shotCount;
        ship.Fire(shots, shotCount);
        if (shotCount != before)
            firingTicks.push_back(tick);
    }
    EXPECT_EQ(firingTicks, (std::vector<int>{1, 27, 53}));
    // The muzzle is the top middle of the sprite, the shot the player's.
    EXPECT_EQ(shots[0]->x, 100);
    EXPECT_EQ(shots[0]->y, 384);
    EXPECT_EQ(shots[0]->angle, 270);
    EXPECT_EQ(shots[0]->side, 0);
}

struct FireCase {
    const char* name;
    bool ctrl;
    bool autoFire;
    bool active;
    std::int32_t cooldown;
    bool fires;
    std::int32_t cooldownAfter;
};

class ShipFiring : public HraTest, public ::testing::WithParamInterface<FireCase> {};

// The cooldown falls every tick; once below zero, Ctrl (read even while the
// application is inactive) or autofire fires and the cooldown becomes the reload.
TEST_P(ShipFiring, Fire_WhenCooledDownAndWanted)
{
    const FireCase& c = GetParam();
    Tship ship(1, 116, 416, 1);
    ship.cooldown = c.cooldown;
    ship.autoFire = c.autoFire;
    platform.keyboard.Set(VK_CONTROL, c.ctrl);
    platform.keyboard.SetActive(c.active);
    Ashots shots(50);
    std::int32_t shotCount = 0;
    ship.Fire(shots, shotCount);
    EXPECT_EQ(shotCount, c.fires ? 1 : 0);
    EXPECT_EQ(ship.cooldown, c.cooldownAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShipFiring,
                         ::testing::Values(FireCase{"long_idle_fires_at_once", true, false, true, -500, true, 25},
                                           FireCase{"idle_keeps_falling", false, false, true, -500, false, -501},
                                           FireCase{"autofire", false, true, true, 0, true, 25},
                                           FireCase{"ctrl_while_inactive", true, false, false, 0, true, 25},
                                           FireCase{"still_cooling", true, true, true, 1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sprite is drawn centred: its corner at x - 16, y - 16 rounded half to even.
TEST_F(ShipTest, Draw_CornerRoundsHalfToEven)
{
    struct Case {
        double x, y;
        int left, top;
    };
    for (const Case& c : {Case{250.5, 100, 234, 84}, Case{251.5, 100, 236, 84}, Case{100.4, 50.6, 84, 35}}) {
        Tship ship(1, 0, 0, 1);
        ship.x = c.x;
        ship.y = c.y;
        TImage image(500, 700);
        ship.Draw(image.Canvas());
        const QImage& picture = image.Picture();
        // The sprite's lower-left pixel is its transparent colour; the rest is painted.
        EXPECT_EQ(picture.pixelColor(c.left, c.top), sprite_colour::ship) << c.x;
        EXPECT_EQ(picture.pixelColor(c.left + 31, c.top + 31), sprite_colour::ship) << c.x;
        EXPECT_NE(picture.pixelColor(c.left - 1, c.top), sprite_colour::ship) << c.x;
        EXPECT_NE(picture.pixelColor(c.left, c.top - 1), sprite_colour::ship) << c.x;
        EXPECT_NE(picture.pixelColor(c.left + 32, c.top + 31), sprite_colour::ship) << c.x;
        EXPECT_NE(picture.pixelColor(c.left, c.top + 31), sprite_colour::ship) << c.x;
    }
}

}  // namespace
