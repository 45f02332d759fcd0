#include "hra/hra.h"

#include "platform/rtl.h"

namespace {

// The level wraps to 0 at score 2550, as the 8-bit value it is.
std::uint8_t Level(std::int32_t s)
{
    return static_cast<std::uint8_t>((s / 10 + 1) % 256);
}

std::int32_t Cap(std::uint8_t level)
{
    return level / 20 + 10;
}

// One spawn in this many ticks: 250 at score 0, 15 from score 60 on.
std::int32_t SpawnDivisor(std::int32_t s)
{
    return Max(250 - (s / 10) * 10 - 3 * s, 15);
}

}  // namespace

void Tgame::SpawnEnemies()
{
    const std::int32_t s = score->GetValue();
    const std::uint8_t level = Level(s);
    // A full list counts as the cap too (the cap passes 20 at scores 2190
    // to 2549); neither draws a random number.
    if (shipCount >= Cap(level) || shipCount >= static_cast<std::int32_t>(ships.size())) {
        return;
    }
    if (Random(SpawnDivisor(s)) != 0) {
        return;
    }
    // Draw order: placement, x, y (placement 0 only), kind.
    const std::int32_t placement = Random(2);
    const std::int32_t x = Random(width);
    std::int32_t y = 0;
    if (placement == 0) {
        y = Random((height * 3) / 7);
    }
    const std::int32_t kind = Random(Min(3, level)) + 1;
    ships[shipCount] = std::make_unique<Tenemy>(static_cast<std::uint8_t>(kind), x, y, level);
    ++shipCount;
}
