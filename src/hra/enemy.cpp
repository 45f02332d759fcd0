#include "hra/hra.h"

#include "asset_names.h"
#include "platform/bitmap.h"
#include "platform/rtl.h"

#include <cmath>

namespace {

// Kind-1 enemies fire a fan of three from this level on.
constexpr std::uint8_t fanLevel = 5;

// A random velocity change: (Random(Round(factor * speed) + 1) - 999 * speed) / 1000.
long double VelocityDraw(long double factor, double speed)
{
    const std::int32_t range = static_cast<std::int32_t>(Round(factor * speed) + 1);
    return (Random(range) - 999 * static_cast<long double>(speed)) / 1000;
}

// Neither velocity may exceed 1.5 times the enemy's speed in size.
void Bound(double& velocity, double speed)
{
    const long double limit = 1.5L * speed;
    if (std::fabs(static_cast<long double>(velocity)) > limit) {
        velocity = static_cast<double>(std::fabs(static_cast<long double>(velocity)) * limit / velocity);
    }
}

}  // namespace

Tenemy::Tenemy(std::uint8_t kind, double x, double y, std::uint8_t level)
{
    isPlayer = false;
    angle = 90;
    hitPoints = 100;
    speed = static_cast<double>(level * 0.05L + 0.45L);
    LoadSprite(asset::EnemySprite(kind), x, y);
    cooldown = 0;
    // The vertical velocity is drawn first.
    vy = static_cast<double>(VelocityDraw(2001, speed));
    vx = static_cast<double>(VelocityDraw(2001, speed));
    if (level < fanLevel || kind > 1) {
        weapon = std::make_unique<Tweapon>(kind, 1, std::vector<double>{0});
    } else {
        weapon = std::make_unique<Tweapon>(kind, 3, std::vector<double>{0, -22.5, 22.5});
    }
    autoFire = true;
}

void Tenemy::Move(std::int32_t width, std::int32_t height)
{
    // Draw order: horizontal chance, its change, vertical chance, its change.
    // The changes use 2000 where the constructor uses 2001.
    if (Random(100) == 0) {
        vx = static_cast<double>(vx + VelocityDraw(2000, speed));
    }
    Bound(vx, speed);
    if (Random(100) == 0) {
        vy = static_cast<double>(vy + VelocityDraw(2000, speed));
    }
    Bound(vy, speed);
    x = static_cast<double>(x + static_cast<long double>(vx));
    y = static_cast<double>(y + static_cast<long double>(vy) / 4);

    // Bounce off the edges of the upper three sevenths.
    const long double halfWidth = sprite->Width() / 2.0L;
    const long double halfHeight = sprite->Height() / 2.0L;
    const long double zone = (3 * height) / 7.0L;
    if (x - halfWidth < 0) {
        x = static_cast<double>(halfWidth);
        vx = -vx;
    }
    if (x + halfWidth > width) {
        x = static_cast<double>(width - halfWidth);
        vx = -vx;
    }
    if (y - halfHeight < 0) {
        y = static_cast<double>(halfHeight);
        vy = -vy;
    }
    if (y + halfHeight > zone) {
        y = static_cast<double>(zone - halfHeight);
        vy = -vy;
    }
}

void Tenemy::Fire(Ashots& shots, std::int32_t& shotCount)
{
    --cooldown;
    if (cooldown >= 0) {
        return;
    }
    if (!autoFire) {
        return;
    }
    // Once reloaded, an enemy fires with a chance of one in fifty per tick.
    if (Random(50) != 0) {
        return;
    }
    const double muzzleY = static_cast<double>(y + static_cast<long double>(sprite->Height() / 2));
    weapon->Fire(1, shots, x, muzzleY, angle, shotCount);
    cooldown = weapon->reload;
}
