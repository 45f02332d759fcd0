#pragma once

// The names of every file the game loads or plays, relative to the working
// directory. The asset generator writes exactly these.

#include <array>
#include <string>

namespace asset {

inline constexpr char background[] = "background.bmp";
inline constexpr char ship[] = "ship.bmp";
inline constexpr char enemySpritePrefix[] = "enemy";   // + kind 1..3 + ".bmp"
inline constexpr char digitSpriteSuffix[] = ".bmp";    // digit 0..9 + ".bmp"
inline constexpr char enemyShot[] = "simple.bmp";      // a Tsimple fired by an enemy
inline constexpr char playerShot[] = "simple2.bmp";    // a Tsimple fired by the player
inline constexpr char heatShot[] = "heat.bmp";
inline constexpr char slowheatShot[] = "slowheat.bmp";

inline constexpr char heatLaunch[] = "heat.wav";
inline constexpr char slowheatLaunch[] = "slowheat.wav";
inline constexpr char heatHit[] = "heate.wav";
inline constexpr char slowheatHit[] = "slowheate.wav";
inline constexpr char simpleHit[] = "boltgune.wav";
inline constexpr char laser[] = "laser.wav";
// Spelt so since the first release; the start-up list plays it by this name.
inline constexpr char boltgun[] = "boltgun.waw";

// Played once each, in this order, when the window opens.
inline constexpr std::array<const char*, 7> startupSounds{
    heatLaunch, heatHit, slowheatLaunch, slowheatHit, simpleHit, laser, boltgun};

inline std::string EnemySprite(int kind) { return enemySpritePrefix + std::to_string(kind) + ".bmp"; }
inline std::string DigitSprite(int digit) { return std::to_string(digit) + digitSpriteSuffix; }

}  // namespace asset
