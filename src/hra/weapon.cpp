#include "hra/hra.h"

#include "platform/rtl.h"

namespace {

// Ticks a ship waits after a volley, by weapon kind.
constexpr std::int32_t simpleReload = 25;
constexpr std::int32_t slowheatReload = 200;
constexpr std::int32_t heatReload = 50;

// The shot list grows by half its length when a volley does not fit.
constexpr long double growthFactor = 1.5L;

// Weapon kinds 2 and 3 are the homing shots; any other kind fires straight
// shots, so a weapon always fills the entries it counts.
std::unique_ptr<Tsimple> MakeShot(std::uint8_t kind, std::uint8_t side, double x, double y, double angle)
{
    switch (kind) {
    case 2:
        return std::make_unique<Tslowheat>(side, x, y, angle);
    case 3:
        return std::make_unique<Theat>(side, x, y, angle);
    default:
        return std::make_unique<Tsimple>(side, x, y, angle);
    }
}

// One growth step is enough for the game's list of 50; a shorter list keeps
// growing until the volley fits, so nothing is ever stored past the end.
void MakeRoom(Ashots& shots, std::int32_t needed)
{
    if (static_cast<std::int64_t>(shots.size()) >= needed) {
        return;
    }
    std::int64_t length = static_cast<std::int64_t>(shots.size());
    do {
        const std::int64_t grown = Round(length * growthFactor);
        length = grown > length ? grown : needed;
    } while (length < needed);
    shots.resize(static_cast<std::size_t>(length));
}

}  // namespace

Tweapon::Tweapon(std::uint8_t kind, std::uint8_t count, const std::vector<double>& angles)
{
    Arm(kind, count, angles);
}

void Tweapon::Arm(std::uint8_t kind, std::uint8_t count, const std::vector<double>& angles)
{
    this->count = count;
    this->kind = kind;
    switch (kind) {
    case 2:
        reload = slowheatReload;
        break;
    case 3:
        reload = heatReload;
        break;
    default:
        reload = simpleReload;
        break;
    }
    this->angles = angles;
}

void Tweapon::Fire(std::uint8_t side, Ashots& shots, double x, double y, double angle, std::int32_t& shotCount)
{
    MakeRoom(shots, shotCount + count);
    std::int32_t made = 0;
    try {
        for (; made < count; ++made) {
            const double direction = static_cast<double>(angle + static_cast<long double>(angles.at(made)));
            shots[shotCount + made] = MakeShot(kind, side, x, y, direction);
        }
    } catch (...) {
        // A shot that cannot be made ends the volley uncounted; the shots
        // already made for it go too, so no entry behind the count is taken.
        for (std::int32_t i = 0; i < made; ++i) {
            shots[shotCount + i].reset();
        }
        throw;
    }
    shotCount += count;
}
