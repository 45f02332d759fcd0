#include "hra/hra.h"

#include "hra/sprite.h"
#include "platform/bitmap.h"
#include "platform/rtl.h"

namespace {

// Every fifteenth point widens the player's fan, up to five shots.
constexpr std::int32_t pointsPerUpgrade = 15;
constexpr std::int32_t widestVolley = 5;

// The offsets of the fan for u = score div 15; the list has u + 1 entries,
// of which the weapon uses the first Min(u + 1, 5).
std::vector<double> FanAngles(std::int32_t u)
{
    std::vector<double> angles(static_cast<std::size_t>(u) + 1, 0.0);
    switch (u) {
    case 0:
        break;
    case 1:
        angles[0] = 5.625;
        angles[1] = -5.625;
        break;
    case 2:
        angles[0] = 5.625;
        angles[1] = -5.625;
        angles[2] = 0;
        break;
    case 3:
        angles[0] = 11.25;
        angles[1] = -11.25;
        angles[2] = 5.625;
        angles[3] = -5.625;
        break;
    default:
        angles[0] = 11.25;
        angles[1] = -11.25;
        angles[2] = 5.625;
        angles[3] = -5.625;
        angles[4] = 0;
        break;
    }
    return angles;
}

}  // namespace

void Tgame::CheckHits()
{
    // No early exit and no test of alive: one shot may hit every ship it
    // overlaps, and a shot culled last tick still hits before it is removed.
    for (std::int32_t i = 0; i < shotCount; ++i) {
        Tsimple& shot = *shots[i];
        for (std::int32_t j = 0; j < shipCount; ++j) {
            Tship& ship = *ships[j];
            if (shot.side != static_cast<std::uint8_t>(ship.isPlayer)) {
                continue;
            }
            const long double hw = ship.sprite->Width() / 2;
            const long double hh = ship.sprite->Height() / 2;
            if (ship.x - hw < shot.x && shot.x < ship.x + hw && ship.y - hh < shot.y && shot.y < ship.y + hh) {
                shot.alive = false;
                ship.hitPoints -= shot.damage;
                hra::PlayGameSound(shot.hitSound);
            }
        }
    }
}

void Tgame::ScoreKill(const Tship& dead)
{
    if (!dead.isPlayer) {
        score->SetValue(score->GetValue() + 1);
    }
    // The player's ship is still in entry 0 even when it is the one dying,
    // so its death on a multiple of 15 re-arms it once more.
    const std::int32_t s = score->GetValue();
    Tship* player = Player();
    if (s % pointsPerUpgrade == 0 && player != nullptr) {
        const std::int32_t u = s / pointsPerUpgrade;
        player->weapon->Arm(1, static_cast<std::uint8_t>(Min(u + 1, widestVolley)), FanAngles(u));
    }
}
