#pragma once

// A game on a 500 x 700 playfield with a 0..200 gauge, as the window makes
// it, plus helpers that put enemies and shots where a test wants them.

#include "hra_fixture.h"

#include "platform/gauge.h"
#include "platform/image.h"

#include <memory>

class GameTest : public HraTest {
protected:
    GameTest() { gauge.SetMaxValue(200); }

    Tgame& NewGame(bool soundOn = true)
    {
        game = std::make_unique<Tgame>(image, soundOn);
        return *game;
    }

    // An enemy centred on (x, y), appended to the ship list; draws its
    // velocities, so seed RandSeed afterwards.
    Tenemy& AddEnemy(double x, double y, std::uint8_t kind = 1)
    {
        auto enemy = std::make_unique<Tenemy>(kind, x + 16, y + 16, 1);
        Tenemy& added = *enemy;
        game->ships[game->shipCount++] = std::move(enemy);
        return added;
    }

    template <typename Shot = Tsimple>
    Tsimple& AddShot(std::uint8_t side, double x, double y, double angle = 270)
    {
        auto shot = std::make_unique<Shot>(side, x, y, angle);
        Tsimple& added = *shot;
        game->shots[game->shotCount++] = std::move(shot);
        return added;
    }

    Tship& Player() { return *game->ships[0]; }

    std::uint8_t Tick() { return game->Tick(image, gauge); }

    TImage image{500, 700};
    TGauge gauge;
    std::unique_ptr<Tgame> game;
};
