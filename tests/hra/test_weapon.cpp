#include "hra_fixture.h"

#include "platform/exceptions.h"

#include <typeinfo>

namespace {

using WeaponTest = HraTest;

// Arm sets all four fields, reload by kind, and may replace a live weapon's fields in place.
TEST_F(WeaponTest, Arm_ReplacesEveryFieldInPlace)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t count;
        std::vector<double> angles;
        std::int32_t reload;
    };
    const Case cases[] = {{1, 3, {5.625, -5.625, 0}, 25},
                          {2, 1, {0}, 200},
                          {3, 2, {1, 2, 3}, 50},
                          {1, 3, {5.625, -5.625, 0}, 25}};
    Tweapon weapon(3, 5, {11.25, -11.25, 5.625, -5.625, 0, 0, 0});
    const Tweapon* identity = &weapon;
    for (const Case& c : cases) {
        weapon.Arm(c.kind, c.count, c.angles);
        EXPECT_EQ(&weapon, identity);
        EXPECT_EQ(weapon.kind, c.kind);
        EXPECT_EQ(weapon.count, c.count);
        EXPECT_EQ(weapon.angles, c.angles);
        EXPECT_EQ(weapon.reload, c.reload);
    }
}

struct GrowthCase {
    std::size_t length;
    std::int32_t shotCount;
    std::uint8_t count;
    std::size_t grownLength;
};

class WeaponGrowth : public HraTest, public ::testing::WithParamInterface<GrowthCase> {};

// The list grows by half its length (rounded half to even) only when the
// volley would not fit; old entries keep their places and the new ones are empty.
TEST_P(WeaponGrowth, Fire_GrowsTheListOnlyWhenTheVolleyWouldNotFit)
{
    const GrowthCase& c = GetParam();
    Ashots shots(c.length);
    for (std::int32_t i = 0; i < c.shotCount; ++i)
        shots[i] = std::make_unique<Tsimple>(0, i, 0, 0);
    std::vector<const Tsimple*> before;
    for (std::int32_t i = 0; i < c.shotCount; ++i)
        before.push_back(shots[i].get());

    Tweapon weapon(1, c.count, std::vector<double>(c.count, 0.0));
    std::int32_t shotCount = c.shotCount;
    weapon.Fire(0, shots, 1, 2, 270, shotCount);

    EXPECT_EQ(shots.size(), c.grownLength);
    EXPECT_EQ(shotCount, c.shotCount + c.count);
    for (std::int32_t i = 0; i < c.shotCount; ++i)
        EXPECT_EQ(shots[i].get(), before[i]);
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(shots[i] != nullptr, static_cast<std::int32_t>(i) < shotCount) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, WeaponGrowth,
                         ::testing::Values(GrowthCase{50, 48, 3, 75}, GrowthCase{50, 47, 3, 50},
                                           GrowthCase{75, 73, 3, 112}, GrowthCase{50, 0, 5, 50},
                                           // Too short for one step: keeps growing until the volley fits.
                                           GrowthCase{2, 1, 5, 6}, GrowthCase{0, 0, 1, 1}));

// A volley stands in the list in the order of the offsets, each shot at angle plus its offset.
TEST_F(WeaponTest, Fire_AppendsTheVolleyInOffsetOrder)
{
    Ashots shots(50);
    std::int32_t shotCount = 0;
    Tweapon weapon(1, 3, {0, -22.5, 22.5});
    weapon.Fire(1, shots, 100, 116, 90, shotCount);
    ASSERT_EQ(shotCount, 3);
    const double expected[] = {90, 67.5, 112.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shots[i]->angle, expected[i]);
        EXPECT_EQ(shots[i]->x, 100);
        EXPECT_EQ(shots[i]->y, 116);
        EXPECT_EQ(shots[i]->side, 1);
    }
}

// The weapon's kind names the shot class: 1 straight, 2 slow homing, 3 fast homing.
TEST_F(WeaponTest, Fire_MakesTheShotClassOfItsKind)
{
    Ashots shots(50);
    std::int32_t shotCount = 0;
    Tweapon(1, 1, {0}).Fire(0, shots, 0, 0, 0, shotCount);
    Tweapon(2, 1, {0}).Fire(0, shots, 0, 0, 0, shotCount);
    Tweapon(3, 1, {0}).Fire(0, shots, 0, 0, 0, shotCount);
    ASSERT_EQ(shotCount, 3);
    EXPECT_EQ(typeid(*shots[0]), typeid(Tsimple));
    EXPECT_EQ(typeid(*shots[1]), typeid(Tslowheat));
    EXPECT_EQ(typeid(*shots[2]), typeid(Theat));
}

// A shot that cannot be made stops the volley: the count is unchanged and no
// entry behind it is left holding a shot.
TEST_F(WeaponTest, Fire_FailedShotLeavesTheCountAndTheEntriesBehindIt)
{
    folder.Remove("simple2.bmp");
    Ashots shots(50);
    shots[0] = std::make_unique<Tsimple>(1, 0, 0, 0);
    std::int32_t shotCount = 1;
    Tweapon weapon(1, 3, {0, 1, 2});
    EXPECT_THROW(weapon.Fire(0, shots, 0, 0, 0, shotCount), EFOpenError);
    EXPECT_EQ(shotCount, 1);
    EXPECT_NE(shots[0], nullptr);
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_EQ(shots[i], nullptr) << "entry " << i;
}

}  // namespace
