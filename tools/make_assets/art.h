#pragma once

// The game's pictures, drawn from shapes (no fonts, no files read), the same
// on every run. Sprites are RGB32 on the key colour, which fills everything
// around the art and so also the lower-left pixel, the pixel the game takes
// as a sprite's transparent colour.

#include <QImage>
#include <QRgb>

namespace make_assets {

inline constexpr QRgb keyColour = qRgb(255, 0, 255);

inline constexpr int playfieldWidth = 500;
inline constexpr int playfieldHeight = 700;
inline constexpr int shipSize = 32;
inline constexpr int digitWidth = 12;
inline constexpr int digitHeight = 18;

// The scrolling star field, playfieldWidth wide and `periods` times
// playfieldHeight high. Everything in it repeats every playfieldHeight rows,
// so the picture the game loads (one period) runs on into itself.
QImage MakeBackground(int periods = 1);

// One score digit, an LED-segment figure, digitWidth x digitHeight.
QImage MakeDigit(int digit);

// The player's ship (nose up) and the three enemy kinds (nose down), 32 x 32.
QImage MakeShip();
QImage MakeEnemy(int kind);

enum class ShotKind { enemySimple, playerSimple, heat, slowheat };
QImage MakeShot(ShotKind kind);

// The player's ship on a transparent background, size x size ARGB32, for
// the window icon and the desktop launcher.
QImage MakeIcon(int size);

}  // namespace make_assets
