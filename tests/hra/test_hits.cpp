#include "game_fixture.h"

#include "platform/rtl.h"

#include <functional>

namespace {

using HitTest = GameTest;

struct BoxCase {
    double dx, dy;  // the shot's offset from the enemy's centre
    bool hits;
};

class HitBox : public GameTest, public ::testing::WithParamInterface<BoxCase> {};

// A shot hits when it lies strictly inside the ship's box of half-size 16:
// exactly on an edge misses, 0.001 inside hits.
TEST_P(HitBox, CheckHits_StrictBox)
{
    const BoxCase& c = GetParam();
    NewGame();
    Tenemy& enemy = AddEnemy(200, 150);
    Tsimple& shot = AddShot(0, 200 + c.dx, 150 + c.dy);
    game->CheckHits();
    EXPECT_EQ(enemy.hitPoints, c.hits ? 66 : 100);
    EXPECT_EQ(shot.alive, !c.hits);
    EXPECT_EQ(platform.sound.calls.size(), c.hits ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Edges, HitBox,
                         ::testing::Values(BoxCase{16, 0, false}, BoxCase{15.999, 0, true}, BoxCase{-16, 0, false},
                                           BoxCase{-15.999, 0, true}, BoxCase{0, -16, false},
                                           BoxCase{0, -15.999, true}, BoxCase{0, 16, false},
                                           BoxCase{0, 15.999, true}, BoxCase{0, 0, true},
                                           BoxCase{15.999, 15.999, true}, BoxCase{16, 15.999, false}));

// A shot only tests ships of its side's target kind: the player's shots never
// hurt the player, enemy shots never hurt enemies.
TEST_F(HitTest, CheckHits_OnlyTheOtherSide)
{
    NewGame();
    Tenemy& enemy = AddEnemy(100, 100);
    AddShot(1, 100, 100);
    AddShot(0, Player().x, Player().y);
    game->CheckHits();
    EXPECT_EQ(enemy.hitPoints, 100);
    EXPECT_EQ(Player().hitPoints, 200);
    EXPECT_TRUE(game->shots[0]->alive);
    EXPECT_TRUE(game->shots[1]->alive);

    Tsimple& heat = AddShot<Theat>(1, Player().x, Player().y);
    game->CheckHits();
    EXPECT_EQ(Player().hitPoints, 175);
    EXPECT_FALSE(heat.alive);
    EXPECT_EQ(platform.sound.calls.back(), (RecordingSoundPlayer::Call{"heate.wav", 8193}));
}

// One shot inside two overlapping enemies damages both, with two hit sounds;
// a shot already marked dead still hits.
TEST_F(HitTest, CheckHits_NoEarlyExitAndNoAliveTest)
{
    NewGame();
    Tenemy& first = AddEnemy(100, 100);
    Tenemy& second = AddEnemy(110, 105);
    Tsimple& shot = AddShot<Tslowheat>(0, 105, 102);
    platform.sound.calls.clear();
    game->CheckHits();
    EXPECT_EQ(first.hitPoints, 20);
    EXPECT_EQ(second.hitPoints, 20);
    EXPECT_FALSE(shot.alive);
    const RecordingSoundPlayer::Call hit{"slowheate.wav", 8193};
    EXPECT_EQ(platform.sound.calls, (std::vector<RecordingSoundPlayer::Call>{hit, hit}));

    game->CheckHits();
    EXPECT_EQ(first.hitPoints, -60);
    EXPECT_EQ(second.hitPoints, -60);
}

// A shot marked dead at the end of a tick (here by its age) still hits in
// the next tick, before the clean-up removes it.
TEST_F(HitTest, Tick_ShotMarkedDeadLastTickStillHits)
{
    NewGame();
    Player().autoFire = false;
    Tenemy& enemy = AddEnemy(100, 20);
    enemy.vx = 0;
    enemy.vy = 0;
    enemy.autoFire = false;
    Tsimple& shot = AddShot(0, 100, 30, 270);
    shot.age = 200;
    RandSeed = 47;
    game->MoveAll(500, 700);
    ASSERT_FALSE(shot.alive);
    ASSERT_DOUBLE_EQ(shot.y, 25);
    RandSeed = 47;
    EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_EQ(enemy.hitPoints, 66);
    EXPECT_EQ(game->shotCount, 0);
}

// Muted, a hit plays nothing and does the same damage.
TEST_F(HitTest, CheckHits_MutedHitIsSilent)
{
    NewGame(false);
    Tenemy& enemy = AddEnemy(100, 100);
    AddShot(0, 100, 100);
    game->CheckHits();
    EXPECT_EQ(enemy.hitPoints, 66);
    EXPECT_TRUE(platform.sound.calls.empty());
}

struct KillCase {
    const char* name;
    std::int32_t scoreBefore;
    int kills;
    std::int32_t scoreAfter;
    std::uint8_t count;
    std::vector<double> angles;
};

class KillScoring : public GameTest, public ::testing::WithParamInterface<KillCase> {};

// Each dead enemy scores a point; the kill that lands on a multiple of 15
// re-arms the player's weapon in place with the fan of score div 15.
TEST_P(KillScoring, RemoveDead_ScoresAndWidensTheFan)
{
    const KillCase& c = GetParam();
    NewGame();
    game->score->SetValue(c.scoreBefore);
    Player().cooldown = 7;
    const Tweapon* weapon = Player().weapon.get();
    for (int i = 0; i < c.kills; ++i)
        AddEnemy(50 + 40 * i, 100).hitPoints = -i;
    game->RemoveDead();
    EXPECT_EQ(game->score->GetValue(), c.scoreAfter);
    EXPECT_EQ(game->shipCount, 1);
    EXPECT_EQ(Player().weapon.get(), weapon);
    EXPECT_EQ(weapon->kind, 1);
    EXPECT_EQ(weapon->reload, 25);
    EXPECT_EQ(weapon->count, c.count);
    EXPECT_EQ(weapon->angles, c.angles);
    EXPECT_EQ(Player().cooldown, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, KillScoring,
    ::testing::Values(KillCase{"no_upgrade", 3, 1, 4, 1, {0}},
                      KillCase{"at_15", 14, 1, 15, 2, {5.625, -5.625}},
                      KillCase{"two_kills_from_14", 14, 2, 16, 2, {5.625, -5.625}},
                      KillCase{"at_30", 29, 1, 30, 3, {5.625, -5.625, 0}},
                      KillCase{"at_45", 44, 1, 45, 4, {11.25, -11.25, 5.625, -5.625}},
                      KillCase{"at_60", 58, 3, 61, 5, {11.25, -11.25, 5.625, -5.625, 0}},
                      KillCase{"at_90", 89, 1, 90, 5, {11.25, -11.25, 5.625, -5.625, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a kill at 44 -> 45 the player's next volley is four shots of the fan.
TEST_F(HitTest, Tick_FourShotVolleyAfterTheFortyFifthKill)
{
    NewGame();
    game->score->SetValue(44);
    Player().cooldown = 0;
    AddEnemy(100, 100).hitPoints = 0;
    RandSeed = 47;
    Tick();
    ASSERT_EQ(game->score->GetValue(), 45);
    ASSERT_EQ(game->shotCount, 4);
    const double angles[] = {281.25, 258.75, 275.625, 264.375};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game->shots[i]->angle, angles[i]);
}

// A ship whose destruction can be watched: it notes its weapon's volley as it dies.
class WatchedShip : public Tship {
public:
    WatchedShip(std::function<void(const Tweapon&)> onDestroy)
        : Tship(1, 116, 516, 1), onDestroy(std::move(onDestroy))
    {
    }
    ~WatchedShip() override { onDestroy(*weapon); }

private:
    std::function<void(const Tweapon&)> onDestroy;
};

// The player's death scores nothing, but on a multiple of 15 its weapon is
// re-armed once more just before the ship is destroyed; later kills score but upgrade nothing.
TEST_F(HitTest, RemoveDead_PlayersDeathOnAMultipleOf15ReArmsOnceMore)
{
    NewGame();
    int count = -1;
    std::vector<double> angles;
    game->ships[0] = std::make_unique<WatchedShip>([&](const Tweapon& w) {
        count = w.count;
        angles = w.angles;
    });
    Player().weapon->Arm(3, 1, {42});
    Player().hitPoints = 0;
    AddEnemy(100, 100).hitPoints = 0;
    AddEnemy(200, 100);
    game->score->SetValue(29);
    // The enemy behind the player brings the score to 30 after the player is gone.
    game->RemoveDead();
    EXPECT_EQ(game->score->GetValue(), 30);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(angles, std::vector<double>{42});

    NewGame();
    game->ships[0] = std::make_unique<WatchedShip>([&](const Tweapon& w) {
        count = w.count;
        angles = w.angles;
    });
    Player().weapon->Arm(3, 1, {42});
    game->score->SetValue(30);
    Player().hitPoints = -3;
    game->RemoveDead();
    EXPECT_EQ(game->score->GetValue(), 30);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(angles, (std::vector<double>{5.625, -5.625, 0}));
}

}  // namespace
