#include "game_fixture.h"

#include "platform/rtl.h"

#include <sstream>

namespace {

using GameScenario = GameTest;

// The whole state the rules leave behind after a tick, as text.
std::string Snapshot(const Tgame& game, std::uint8_t result)
{
    std::ostringstream out;
    out.precision(17);
    out << int(result) << ' ' << game.frame << ' ' << game.score->GetValue() << ' ' << RandSeed << ' '
        << game.shipCount << ' ' << game.shotCount << ' ' << game.shots.size() << '\n';
    for (std::int32_t i = 0; i < game.shipCount; ++i) {
        const Tship& s = *game.ships[i];
        out << s.isPlayer << ' ' << s.x << ' ' << s.y << ' ' << s.hitPoints << ' ' << s.cooldown << ' '
            << int(s.weapon->count) << '\n';
    }
    for (std::int32_t i = 0; i < game.shotCount; ++i) {
        const Tsimple& s = *game.shots[i];
        out << int(s.side) << ' ' << s.x << ' ' << s.y << ' ' << s.angle << ' ' << s.age << ' ' << s.alive << '\n';
    }
    return out.str();
}

// What holds after every tick: the occupied entries at the front, nothing
// behind the counts, the player only in entry 0, enemies inside their zone.
void ExpectInvariants(const Tgame& game, int tick)
{
    ASSERT_EQ(game.ships.size(), 20u);
    for (std::size_t i = 0; i < game.ships.size(); ++i)
        ASSERT_EQ(game.ships[i] != nullptr, static_cast<std::int32_t>(i) < game.shipCount) << "tick " << tick;
    for (std::size_t i = 0; i < game.shots.size(); ++i)
        ASSERT_EQ(game.shots[i] != nullptr, static_cast<std::int32_t>(i) < game.shotCount) << "tick " << tick;
    for (std::int32_t i = 1; i < game.shipCount; ++i) {
        const Tship& enemy = *game.ships[i];
        ASSERT_FALSE(enemy.isPlayer) << "tick " << tick;
        ASSERT_GE(enemy.y, 16) << "tick " << tick;
        ASSERT_LE(enemy.y, 284) << "tick " << tick;
    }
}

// A game from seed 47, the player steering left and right and toggling
// autofire now and then: every tick keeps the lists in order, and a second
// run from the same seed and keys goes through exactly the same states.
TEST_F(GameScenario, Tick_LongGameIsOrderlyAndRepeatable)
{
    auto play = [&](std::vector<std::string>* states) {
        RandSeed = 47;
        NewGame(false);
        platform.keyboard.ReleaseAll();
        int died = 0;
        for (int tick = 1; tick <= 6000; ++tick) {
            platform.keyboard.Set(VK_LEFT, tick % 400 < 40);
            platform.keyboard.Set(VK_RIGHT, tick % 400 >= 200 && tick % 400 < 240);
            platform.keyboard.Set('A', tick % 1000 == 500);
            platform.keyboard.Set(VK_CONTROL, tick % 1000 >= 500);
            const std::uint8_t result = Tick();
            died += result == Tgame::PlayerDied;
            ExpectInvariants(*game, tick);
            if (states)
                states->push_back(Snapshot(*game, result));
        }
        EXPECT_LE(died, 1);
        return died;
    };
    std::vector<std::string> first;
    std::vector<std::string> second;
    play(&first);
    EXPECT_GT(game->score->GetValue(), 0) << "the player's shots scored";
    play(&second);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "tick " << i + 1;
}

}  // namespace
