#include "game_fixture.h"

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"

namespace {

// A new game: the player's ship alone in entry 0 with 200 hit points and
// autofire, an empty shot list of 50, frame and score 0; creation draws nothing.
TEST_F(GameTest, Create_StartsWithThePlayersShipAlone)
{
    RandSeed = 47;
    Tgame& g = NewGame();
    EXPECT_EQ(g.shipCount, 1);
    EXPECT_EQ(g.shotCount, 0);
    EXPECT_EQ(g.frame, 0);
    EXPECT_EQ(g.score->GetValue(), 0);
    EXPECT_EQ(g.ships.size(), 20u);
    EXPECT_EQ(g.shots.size(), 50u);
    EXPECT_EQ(g.width, 500);
    EXPECT_EQ(g.height, 700);
    EXPECT_FALSE(g.paused);
    ASSERT_NE(g.ships[0], nullptr);
    EXPECT_TRUE(Player().isPlayer);
    EXPECT_EQ(Player().hitPoints, 200);
    EXPECT_TRUE(Player().autoFire);
    EXPECT_EQ(Player().x, 234);
    EXPECT_EQ(Player().y, 614);
    for (std::size_t i = 1; i < g.ships.size(); ++i)
        EXPECT_EQ(g.ships[i], nullptr);
    for (const auto& shot : g.shots)
        EXPECT_EQ(shot, nullptr);
    EXPECT_EQ(RandSeed, 47u);
    EXPECT_EQ(g.digits[3]->TransparentColor(), RGB(255, 0, 255));
    EXPECT_TRUE(g.digits[3]->Transparent());
    EXPECT_FALSE(g.background->Transparent());
}

// Creation sets mute from the sound setting and clears badSprite and every key latch.
TEST_F(GameTest, Create_ResetsTheWorldsFlags)
{
    for (bool soundOn : {true, false}) {
        badSprite = true;
        keyLatch.fill(true);
        NewGame(soundOn);
        EXPECT_EQ(mute, !soundOn);
        EXPECT_FALSE(badSprite);
        for (bool latch : keyLatch)
            EXPECT_FALSE(latch);
        game->SetSound(!soundOn);
        EXPECT_EQ(mute, soundOn);
    }
}

// A bitmap that cannot be loaded fails the creation with the platform's error.
TEST_F(GameTest, Create_FailsWithTheLoadError)
{
    for (const char* name : {"0.bmp", "9.bmp", "ship.bmp", "background.bmp"}) {
        SpriteFolder missing;
        missing.Remove(name);
        try {
            NewGame();
            ADD_FAILURE() << "no error without " << name;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), std::string("Cannot open file ") + name);
        }
    }
    folder.WriteInvalid("background.bmp");
    EXPECT_THROW(NewGame(), EInvalidGraphic);
}

// A paused tick returns 1 and changes nothing: no frame, no drawing, no
// repaint, no draw of a random number; the next press of P resumes.
TEST_F(GameTest, Tick_PausedTickChangesNothing)
{
    NewGame();
    AddShot(0, 250, 400);
    platform.keyboard.Press('P');
    RandSeed = 47;
    const QImage before = image.Picture().copy();
    EXPECT_EQ(Tick(), Tgame::Paused);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->frame, 0);
    EXPECT_EQ(image.RepaintCount(), 0);
    EXPECT_EQ(image.Picture(), before);
    EXPECT_EQ(RandSeed, 47u);
    EXPECT_EQ(game->shots[0]->y, 400);
    EXPECT_EQ(game->shots[0]->age, 0);
    // Still held: no new press, still paused.
    EXPECT_EQ(Tick(), Tgame::Paused);
    platform.keyboard.Release('P');
    EXPECT_EQ(Tick(), Tgame::Paused);
    platform.keyboard.Press('P');
    EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_EQ(game->frame, 1);
    EXPECT_EQ(image.RepaintCount(), 1);
}

// P and S are polled as letter presses: ignored while the application is
// inactive, a press once it becomes active while still held; S works while paused.
TEST_F(GameTest, Tick_PauseAndSoundKeysNeedTheApplicationActive)
{
    NewGame();
    platform.keyboard.SetActive(false);
    platform.keyboard.Press('P');
    platform.keyboard.Press('S');
    EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_FALSE(mute);
    platform.keyboard.SetActive(true);
    EXPECT_EQ(Tick(), Tgame::Paused);
    EXPECT_TRUE(mute);
    platform.keyboard.Release('S');
    EXPECT_EQ(Tick(), Tgame::Paused);
    platform.keyboard.Press('S');
    EXPECT_EQ(Tick(), Tgame::Paused);
    EXPECT_FALSE(mute);
}

// A key held while a game is created counts as a new press at its first poll.
TEST_F(GameTest, Tick_KeyHeldAtCreationIsAPress)
{
    NewGame();
    platform.keyboard.Press('P');
    EXPECT_EQ(Tick(), Tgame::Paused);
    NewGame();
    EXPECT_EQ(Tick(), Tgame::Paused);
}

// K held with the application active ends the game in that tick: result 2,
// the ship gone, the gauge 0 and disabled; later ticks return 0.
TEST_F(GameTest, Tick_SelfDestructionEndsTheGame)
{
    NewGame();
    platform.keyboard.SetActive(false);
    platform.keyboard.Press('K');
    EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_EQ(Player().hitPoints, 200);
    EXPECT_EQ(gauge.Progress(), 200);
    EXPECT_TRUE(gauge.Enabled());

    platform.keyboard.SetActive(true);
    EXPECT_EQ(Tick(), Tgame::PlayerDied);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_FALSE(gauge.Enabled());
    EXPECT_TRUE(game->ships[0] == nullptr || !game->ships[0]->isPlayer);
    EXPECT_EQ(game->score->GetValue(), 0);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_EQ(gauge.Progress(), 0);
}

// A wrong-sized ship sprite makes the first unpaused tick end the game.
TEST_F(GameTest, Tick_BadSpriteEndsTheGameOnTheFirstTick)
{
    folder.Write("ship.bmp", 32, 31, sprite_colour::ship);
    NewGame();
    EXPECT_TRUE(badSprite);
    RandSeed = 47;  // Random(250) gives no spawn
    EXPECT_EQ(Tick(), Tgame::PlayerDied);
    EXPECT_EQ(game->shipCount, 0);
}

// The gauge follows the player's hit points.
TEST_F(GameTest, Tick_GaugeShowsThePlayersHitPoints)
{
    NewGame();
    Player().hitPoints = 123;
    EXPECT_EQ(Tick(), Tgame::Running);
    EXPECT_EQ(gauge.Progress(), 123);
    EXPECT_TRUE(gauge.Enabled());
}

// The picture after a tick shows the state at its start: a shot is drawn
// where it stood before it moved, and the image is repainted once.
TEST_F(GameTest, Tick_DrawsBeforeMoving)
{
    NewGame();
    Player().autoFire = false;
    AddShot(1, 100, 100, 90);
    Tick();
    EXPECT_EQ(image.Picture().pixelColor(100, 100), sprite_colour::shot);
    EXPECT_DOUBLE_EQ(game->shots[0]->y, 105);
    EXPECT_EQ(image.RepaintCount(), 1);
}

// The background moves down a pixel a tick and repeats every height ticks.
TEST_F(GameTest, Draw_BackgroundScrollsWithTheFrame)
{
    NewGame();
    for (std::int64_t frame : {0, 1, 350, 699, 700, 701, 1400}) {
        game->frame = frame;
        game->Draw(image.Canvas());
        const int r = static_cast<int>(frame % 700);
        for (int row : {10, 200, 400, 699}) {
            const int backgroundRow = (row - r + 700) % 700;
            EXPECT_EQ(image.Picture().pixelColor(100, row), sprite_colour::BackgroundRow(backgroundRow))
                << "frame " << frame << " row " << row;
        }
    }
}

// Ships, then shots, then the score: each drawn over what came before.
TEST_F(GameTest, Draw_BackToFront)
{
    NewGame();
    AddEnemy(480, 10);
    AddShot(0, Player().x, Player().y);
    game->Draw(image.Canvas());
    const QImage& picture = image.Picture();
    EXPECT_EQ(picture.pixelColor(234, 614), sprite_colour::shot);
    EXPECT_EQ(picture.pixelColor(244, 614), sprite_colour::ship);
    EXPECT_EQ(picture.pixelColor(496, 4), sprite_colour::Digit(0));
    EXPECT_EQ(picture.pixelColor(478, 4), sprite_colour::enemy);
}

// The last three digits of the score, with leading zeros, right-aligned one
// pixel from the edge and one pixel apart.
TEST_F(GameTest, Draw_ScoreDigits)
{
    struct Case {
        std::int32_t score;
        int hundreds, tens, units;
    };
    NewGame();
    game->ships[0].reset();
    game->shipCount = 0;
    for (const Case& c : {Case{7, 0, 0, 7}, Case{1234, 2, 3, 4}, Case{0, 0, 0, 0}, Case{590, 5, 9, 0},
                          Case{-311684, 6, 8, 4}, Case{-7, 0, 0, 7}}) {
        game->score->SetValue(c.score);
        game->Draw(image.Canvas());
        const QImage& picture = image.Picture();
        // Digits are 5 wide: units at 494..498, tens at 488..492, hundreds at 482..486, rows 1..7.
        const int expected[3] = {c.units, c.tens, c.hundreds};
        for (int k = 1; k <= 3; ++k) {
            const int left = 500 - k * 5 - k;
            EXPECT_EQ(picture.pixelColor(left, 1), sprite_colour::Digit(expected[k - 1])) << c.score << " k " << k;
            EXPECT_EQ(picture.pixelColor(left + 4, 6), sprite_colour::Digit(expected[k - 1])) << c.score;
            EXPECT_EQ(picture.pixelColor(left - 1, 4), sprite_colour::BackgroundRow(4)) << c.score << " k " << k;
        }
        EXPECT_EQ(picture.pixelColor(499, 4), sprite_colour::BackgroundRow(4));
        EXPECT_EQ(picture.pixelColor(494, 0), sprite_colour::BackgroundRow(0));
        EXPECT_EQ(picture.pixelColor(494, 8), sprite_colour::BackgroundRow(8));
    }
}

// Dead shots are released and the survivors closed up in order: [A, dead, B, dead, dead] -> [A, B].
TEST_F(GameTest, RemoveDead_CompactsShotsKeepingOrder)
{
    NewGame();
    const Tsimple* a = &AddShot(0, 1, 1);
    AddShot(0, 2, 2).alive = false;
    const Tsimple* b = &AddShot(0, 3, 3);
    AddShot(0, 4, 4).alive = false;
    AddShot(0, 5, 5).alive = false;
    game->RemoveDead();
    EXPECT_EQ(game->shotCount, 2);
    EXPECT_EQ(game->shots[0].get(), a);
    EXPECT_EQ(game->shots[1].get(), b);
    for (std::size_t i = 2; i < game->shots.size(); ++i)
        EXPECT_EQ(game->shots[i], nullptr);

    game->shots[0]->alive = false;
    game->shots[1]->alive = false;
    game->RemoveDead();
    EXPECT_EQ(game->shotCount, 0);
    EXPECT_EQ(game->shots[0], nullptr);
}

// Dead ships go the same way; survivors keep their order at the front.
TEST_F(GameTest, RemoveDead_CompactsShipsKeepingOrder)
{
    NewGame();
    AddEnemy(100, 100).hitPoints = 0;
    const Tship* b = &AddEnemy(200, 100);
    AddEnemy(300, 100).hitPoints = -5;
    const Tship* c = &AddEnemy(400, 100);
    const Tship* player = &Player();
    game->RemoveDead();
    ASSERT_EQ(game->shipCount, 3);
    EXPECT_EQ(game->ships[0].get(), player);
    EXPECT_EQ(game->ships[1].get(), b);
    EXPECT_EQ(game->ships[2].get(), c);
    EXPECT_EQ(game->ships[3], nullptr);
    EXPECT_EQ(game->score->GetValue(), 2);

    for (int i = 0; i < 3; ++i)
        game->ships[i]->hitPoints = 0;
    game->RemoveDead();
    EXPECT_EQ(game->shipCount, 0);
    for (const auto& ship : game->ships)
        EXPECT_EQ(ship, nullptr);
}

// FindTarget gives the centre of the first ship of the other kind, or (-1, -1).
TEST_F(GameTest, FindTarget_FirstShipOfTheOtherKind)
{
    NewGame();
    Ttarget t = game->FindTarget(1);
    EXPECT_EQ(t.x, -1);
    EXPECT_EQ(t.y, -1);
    t = game->FindTarget(0);
    EXPECT_EQ(t.x, 234);
    EXPECT_EQ(t.y, 614);
    AddEnemy(100, 50);
    AddEnemy(300, 60);
    t = game->FindTarget(1);
    EXPECT_EQ(t.x, 100);
    EXPECT_EQ(t.y, 50);
    Player().hitPoints = 0;
    game->RemoveDead();
    t = game->FindTarget(0);
    EXPECT_EQ(t.x, -1);
    EXPECT_EQ(t.y, -1);
    t = game->FindTarget(1);
    EXPECT_EQ(t.x, 100);
}

// A shot that ends its move beyond an edge is marked dead; one exactly on an edge stays alive.
TEST_F(GameTest, MoveAll_CullsShotsBeyondTheEdges)
{
    struct Case {
        double x, y;
        bool alive;
    };
    const Case cases[] = {{500, 350, true},   {500.001, 350, false}, {0, 350, true},      {-0.001, 350, false},
                          {250, 0, true},     {250, -0.001, false},  {250, 700, true},    {250, 700.001, false},
                          {0, 0, true},       {500, 700, true}};
    NewGame();
    for (const Case& c : cases) {
        Tsimple& shot = AddShot(1, c.x, c.y);
        shot.speed = 0;
    }
    game->MoveAll(500, 700);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(game->shots[i]->alive, cases[i].alive) << cases[i].x << "," << cases[i].y;
}

// Homing shots steer to where their target stood before the ships moved this tick.
TEST_F(GameTest, MoveAll_TargetsAreTakenBeforeShipsMove)
{
    NewGame();
    Tenemy& enemy = AddEnemy(100, 200);
    enemy.vx = 0.75;
    enemy.vy = 0;
    Tsimple& shot = AddShot<Tslowheat>(0, 100, 500, 270);
    RandSeed = 47;
    game->MoveAll(500, 700);
    EXPECT_EQ(enemy.x, 100.75);
    EXPECT_EQ(shot.angle, 270);
    EXPECT_DOUBLE_EQ(shot.y, 498);
}

}  // namespace
