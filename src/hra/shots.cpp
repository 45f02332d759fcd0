#include "hra/hra.h"

#include "asset_names.h"
#include "hra/sprite.h"
#include "platform/bitmap.h"
#include "platform/rtl.h"

#include <cmath>

// What tells the three shot kinds apart.
struct Tsimple::Kind {
    const char* playerSprite;  // the sprite of a shot fired by the player (side 0)
    const char* enemySprite;   // the sprite of an enemy's shot (side 1)
    const char* launchSound;   // played when the shot is made; null for none
    const char* hitSound;
    std::int32_t damage;
    double speed;
};

const Tsimple::Kind Tsimple::simpleKind{asset::playerShot, asset::enemyShot, nullptr, asset::simpleHit, 34, 5.0};
const Tsimple::Kind Tsimple::slowheatKind{asset::slowheatShot, asset::slowheatShot, asset::slowheatLaunch,
                                          asset::slowheatHit, 80, 2.0};
const Tsimple::Kind Tsimple::heatKind{asset::heatShot, asset::heatShot, asset::heatLaunch, asset::heatHit, 25, 0.0};

namespace {

// Moves after which a shot is spent.
constexpr std::int32_t simpleLifetime = 200;
constexpr std::int32_t slowheatLifetime = 300;
constexpr std::int32_t heatLifetime = 125;

// Degrees a homing shot turns per tick.
constexpr double slowheatTurn = 5.0;
constexpr double heatTurn = 0.5;

// A heat shot speeds up by this much on each of its first 13 moves.
constexpr long double heatAcceleration = 0.5L;
constexpr std::int32_t heatAcceleratingMoves = 14;

}  // namespace

Tsimple::Tsimple(std::uint8_t side, double x, double y, double angle) : Tsimple(simpleKind, side, x, y, angle) {}

Tsimple::Tsimple(const Kind& kind, std::uint8_t side, double x, double y, double angle)
{
    // A homing shot is heard at launch even when its sprite then fails to load.
    if (kind.launchSound != nullptr) {
        hra::PlayGameSound(kind.launchSound);
    }
    hitSound = kind.hitSound;
    alive = true;
    sprite = hra::LoadTransparentSprite(side == 0 ? kind.playerSprite : kind.enemySprite);
    damage = kind.damage;
    this->side = side;
    speed = kind.speed;
    age = 0;
    this->angle = angle;
    this->x = x;
    this->y = y;
}

Tsimple::~Tsimple() = default;

void Tsimple::Move(const Ttarget& /*target*/)
{
    Age(simpleLifetime);
    Fly();
}

void Tsimple::Draw(TCanvas& canvas) const
{
    hra::DrawCentred(canvas, *sprite, x, y);
}

void Tsimple::Age(std::int32_t lifetime)
{
    ++age;
    // A spent shot still completes the move on which it expires.
    if (age > lifetime) {
        alive = false;
    }
}

void Tsimple::Fly()
{
    const long double radians = angle * Pi / 180;
    x = static_cast<double>(x + std::cos(radians) * speed);
    y = static_cast<double>(y + std::sin(radians) * speed);
}

void Tsimple::Steer(const Ttarget& target, double step)
{
    if (!(target.x > -1)) {
        return;
    }
    // The bearing is kept as a Double, as the angle is; the angle is never
    // wrapped, so the shot turns towards the bearing's numeric value, which
    // may be the long way round.
    double bearing = static_cast<double>(std::atan2(static_cast<long double>(target.y) - y,
                                                    static_cast<long double>(target.x) - x) /
                                         Pi * 180);
    if (bearing < 0) {
        bearing = static_cast<double>(bearing + 360.0L);
    }
    if (angle > bearing) {
        angle = static_cast<double>(angle - static_cast<long double>(step));
    }
    if (angle < bearing) {
        angle = static_cast<double>(angle + static_cast<long double>(step));
    }
}

Theat::Theat(std::uint8_t side, double x, double y, double angle) : Tsimple(heatKind, side, x, y, angle) {}

void Theat::Move(const Ttarget& target)
{
    Age(heatLifetime);
    // Starts from rest and reaches its top speed of 6.5 on the 13th move.
    if (age < heatAcceleratingMoves) {
        speed = static_cast<double>(speed + heatAcceleration);
    }
    Steer(target, heatTurn);
    Fly();
}

Tslowheat::Tslowheat(std::uint8_t side, double x, double y, double angle)
    : Tsimple(slowheatKind, side, x, y, angle)
{
}

void Tslowheat::Move(const Ttarget& target)
{
    Age(slowheatLifetime);
    Steer(target, slowheatTurn);
    Fly();
}
