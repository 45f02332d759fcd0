#include "hra_fixture.h"

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"

#include <cmath>
#include <numbers>
#include <functional>
#include <memory>

namespace {

using ShotTest = HraTest;

enum class ShotKind { simple, slowheat, heat };

std::unique_ptr<Tsimple> Make(ShotKind kind, std::uint8_t side, double x, double y, double angle)
{
    switch (kind) {
    case ShotKind::slowheat:
        return std::make_unique<Tslowheat>(side, x, y, angle);
    case ShotKind::heat:
        return std::make_unique<Theat>(side, x, y, angle);
    default:
        return std::make_unique<Tsimple>(side, x, y, angle);
    }
}

// A target far along `bearing` degrees from the shot, so the bearing the
// shot computes is that angle to many digits.
Ttarget TargetAlong(const Tsimple& shot, double bearing)
{
    const double radians = bearing * std::numbers::pi / 180;
    return Ttarget{shot.x + 1000 * std::cos(radians), shot.y + 1000 * std::sin(radians)};
}

struct SteerCase {
    const char* name;
    ShotKind kind;
    double startAngle;
    double bearing;
    std::vector<double> anglesAfterEachMove;
};

class ShotSteering : public HraTest, public ::testing::WithParamInterface<SteerCase> {};

// A homing shot turns one step towards the numeric value of the bearing; the
// angle is never wrapped, and near the bearing it settles up to a step above.
TEST_P(ShotSteering, Move_TurnsTowardsTheBearingByOneStep)
{
    const SteerCase& c = GetParam();
    auto shot = Make(c.kind, 1, 250, 300, c.startAngle);
    for (std::size_t i = 0; i < c.anglesAfterEachMove.size(); ++i) {
        shot->Move(TargetAlong(*shot, c.bearing));
        EXPECT_EQ(shot->angle, c.anglesAfterEachMove[i]) << "move " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bearings, ShotSteering,
    ::testing::Values(SteerCase{"slowheat_down_through_lower_values", ShotKind::slowheat, 270, 10, {265, 260, 255}},
                      SteerCase{"slowheat_settles_one_step_above", ShotKind::slowheat, 100, 100.3, {105, 105, 105}},
                      SteerCase{"slowheat_within_a_step_stays", ShotKind::slowheat, 102, 100, {102, 102, 102}},
                      SteerCase{"slowheat_turns_up", ShotKind::slowheat, 10, 90, {15, 20, 25}},
                      SteerCase{"heat_half_degree", ShotKind::heat, 90, 45, {89.5, 89, 88.5}},
                      SteerCase{"heat_negative_bearing_wrapped", ShotKind::heat, 300, -80, {299.5, 299, 298.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a target (any x of -1 or less) a homing shot flies straight; x = 0 is a target.
TEST_F(ShotTest, Move_HomingShotWithoutTargetFliesStraight)
{
    struct Case {
        Ttarget target;
        bool turns;
    };
    const Case cases[] = {{noTarget, false}, {{-5, 300}, false}, {{-1.0000001, 0}, false}, {{0, -5}, true}};
    for (const Case& c : cases) {
        Tslowheat shot(0, 100, 100, 0);
        shot.Move(c.target);
        EXPECT_EQ(shot.angle != 0, c.turns) << c.target.x << "," << c.target.y;
        if (!c.turns) {
            EXPECT_DOUBLE_EQ(shot.x, 102);
            EXPECT_DOUBLE_EQ(shot.y, 100);
        }
    }
}

// A heat shot starts from rest and gains 0.5 a move until its 13th move, then stays at 6.5.
TEST_F(ShotTest, Move_HeatAcceleratesForThirteenMoves)
{
    Theat shot(1, 0, 0, 0);
    double previousX = shot.x;
    for (int move = 1; move <= 20; ++move) {
        shot.Move(noTarget);
        const double expected = move < 14 ? 0.5 * move : 6.5;
        EXPECT_EQ(shot.speed, expected) << "move " << move;
        EXPECT_NEAR(shot.x - previousX, expected, 1e-12) << "move " << move;
        previousX = shot.x;
    }
}

// Each kind is spent on the move that takes its age past its lifetime, and completes that move.
TEST_F(ShotTest, Move_SpentAfterLifetime)
{
    struct Case {
        ShotKind kind;
        int lifetime;
    };
    for (const Case& c : {Case{ShotKind::simple, 200}, Case{ShotKind::heat, 125}, Case{ShotKind::slowheat, 300}}) {
        auto shot = Make(c.kind, 0, 250, 350, 0);
        for (int move = 1; move <= c.lifetime; ++move)
            shot->Move(noTarget);
        EXPECT_TRUE(shot->alive) << "lifetime " << c.lifetime;
        const double x = shot->x;
        shot->Move(noTarget);
        EXPECT_FALSE(shot->alive) << "lifetime " << c.lifetime;
        EXPECT_EQ(shot->age, c.lifetime + 1);
        EXPECT_GT(shot->x, x);
    }
}

// A straight shot moves speed pixels along its angle, 90 being straight down.
TEST_F(ShotTest, Move_FliesAlongItsAngle)
{
    Tsimple down(0, 100, 100, 90);
    down.Move(noTarget);
    EXPECT_NEAR(down.x, 100, 1e-12);
    EXPECT_DOUBLE_EQ(down.y, 105);
    Tsimple up(0, 100, 100, 270);
    up.Move(Ttarget{100, 0});
    EXPECT_NEAR(up.x, 100, 1e-12);
    EXPECT_DOUBLE_EQ(up.y, 95);
    EXPECT_EQ(up.angle, 270);
}

struct KindCase {
    ShotKind kind;
    std::uint8_t side;
    int spriteWidth;  // tells which file was loaded
    std::int32_t damage;
    double speed;
    std::string hitSound;
    std::string launchSound;  // empty: none
};

class ShotKinds : public HraTest, public ::testing::WithParamInterface<KindCase> {};

// Each kind loads its own sprite (simple.bmp for enemies, simple2.bmp for the
// player), carries its damage, speed and hit sound, and a homing shot is heard at launch.
TEST_P(ShotKinds, Constructor_SetsTheKindsValues)
{
    const KindCase& c = GetParam();
    auto shot = Make(c.kind, c.side, 12.5, 34.5, 56);
    EXPECT_TRUE(shot->alive);
    EXPECT_EQ(shot->sprite->Width(), c.spriteWidth);
    EXPECT_TRUE(shot->sprite->Transparent());
    EXPECT_EQ(shot->damage, c.damage);
    EXPECT_EQ(shot->speed, c.speed);
    EXPECT_EQ(shot->side, c.side);
    EXPECT_EQ(shot->age, 0);
    EXPECT_EQ(shot->x, 12.5);
    EXPECT_EQ(shot->y, 34.5);
    EXPECT_EQ(shot->angle, 56);
    EXPECT_EQ(std::string(shot->hitSound), c.hitSound);
    std::vector<RecordingSoundPlayer::Call> expected;
    if (!c.launchSound.empty())
        expected.push_back({c.launchSound, 8193});
    EXPECT_EQ(platform.sound.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShotKinds,
                         ::testing::Values(KindCase{ShotKind::simple, 0, 5, 34, 5.0, "boltgune.wav", ""},
                                           KindCase{ShotKind::simple, 1, 3, 34, 5.0, "boltgune.wav", ""},
                                           KindCase{ShotKind::slowheat, 1, 7, 80, 2.0, "slowheate.wav", "slowheat.wav"},
                                           KindCase{ShotKind::heat, 0, 9, 25, 0.0, "heate.wav", "heat.wav"}));

// A muted game makes homing shots silently.
TEST_F(ShotTest, Constructor_MutedHomingShotIsSilent)
{
    mute = true;
    Theat heat(1, 0, 0, 0);
    Tslowheat slowheat(1, 0, 0, 0);
    EXPECT_TRUE(platform.sound.calls.empty());
}

// A sprite that cannot be loaded fails the shot with the platform's error;
// the launch sound has already started.
TEST_F(ShotTest, Constructor_FailsWithTheLoadError)
{
    folder.Remove("heat.bmp");
    try {
        Theat shot(1, 0, 0, 0);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file heat.bmp");
    }
    EXPECT_EQ(platform.sound.calls, (std::vector<RecordingSoundPlayer::Call>{{"heat.wav", 8193}}));

    folder.WriteInvalid("simple2.bmp");
    EXPECT_THROW(Tsimple(0, 0, 0, 0), EInvalidGraphic);
}

}  // namespace
