#include "hra/hra.h"

#include "asset_names.h"
#include "hra/sprite.h"
#include "platform/bitmap.h"
#include "platform/services.h"

namespace {

// Ship sprites must be this size; any other ends the game on its next tick.
constexpr int shipSpriteSize = 32;

constexpr int VK_A = 'A';

}  // namespace

Tship::Tship(std::uint8_t kind, double x, double y, std::uint8_t /*level*/)
{
    isPlayer = true;
    angle = 270;
    hitPoints = 100;
    speed = 4.0;
    LoadSprite(asset::ship, x, y);
    cooldown = 0;
    weapon = std::make_unique<Tweapon>(kind, 1, std::vector<double>{0});
    autoFire = false;
}

Tship::~Tship() = default;

void Tship::LoadSprite(const std::string& fileName, double argX, double argY)
{
    sprite = hra::LoadTransparentSprite(fileName);
    // A wrong size is no error: the game notices the flag and ends.
    if (sprite->Width() != shipSpriteSize || sprite->Height() != shipSpriteSize) {
        badSprite = true;
    }
    // The arguments are the centre plus the half-size, not the centre itself.
    x = static_cast<double>(argX - static_cast<long double>(sprite->Width() / 2));
    y = static_cast<double>(argY - static_cast<long double>(sprite->Height() / 2));
}

void Tship::Move(std::int32_t width, std::int32_t height)
{
    if (KeyDown(VK_LEFT) && ApplicationActive()) {
        x = static_cast<double>(x - static_cast<long double>(speed));
    }
    if (KeyDown(VK_RIGHT) && ApplicationActive()) {
        x = static_cast<double>(x + static_cast<long double>(speed));
    }
    if (KeyDown(VK_UP) && ApplicationActive()) {
        y = static_cast<double>(y - static_cast<long double>(speed));
    }
    if (KeyDown(VK_DOWN) && ApplicationActive()) {
        y = static_cast<double>(y + static_cast<long double>(speed));
    }
    // A is asked on every tick so that its latch sees each release.
    if (KeyPressed(VK_A) && ApplicationActive()) {
        autoFire = !autoFire;
    }

    // The player stays in the lower four sevenths, each test on the value
    // the one before left.
    const long double halfWidth = sprite->Width() / 2.0L;
    const long double halfHeight = sprite->Height() / 2.0L;
    const long double zone = (3 * height) / 7.0L;
    if (x - halfWidth < 0) {
        x = static_cast<double>(halfWidth);
    }
    if (x + halfWidth > width) {
        x = static_cast<double>(width - halfWidth);
    }
    if (y - halfHeight < zone) {
        y = static_cast<double>(zone + halfHeight);
    }
    if (y + halfHeight > height) {
        y = static_cast<double>(height - halfHeight);
    }
}

void Tship::Fire(Ashots& shots, std::int32_t& shotCount)
{
    // The cooldown keeps falling while nobody fires, so the first wish to
    // fire after a pause is granted at once.
    --cooldown;
    if (cooldown >= 0) {
        return;
    }
    // Ctrl fires even while the application is in the background.
    if (!autoFire && !KeyDown(VK_CONTROL)) {
        return;
    }
    const double muzzleY = static_cast<double>(y - static_cast<long double>(sprite->Height() / 2));
    weapon->Fire(0, shots, x, muzzleY, angle, shotCount);
    cooldown = weapon->reload;
}

void Tship::Draw(TCanvas& canvas) const
{
    hra::DrawCentred(canvas, *sprite, x, y);
}
