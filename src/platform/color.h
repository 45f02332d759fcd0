#pragma once

#include <cstdint>

// A colour as the window's designer stores it: red + 256 * green + 65536 * blue.
using TColor = std::uint32_t;

constexpr TColor RGB(int red, int green, int blue)
{
    return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 | static_cast<TColor>(blue) << 16;
}

constexpr int GetRValue(TColor color) { return color & 0xFF; }
constexpr int GetGValue(TColor color) { return color >> 8 & 0xFF; }
constexpr int GetBValue(TColor color) { return color >> 16 & 0xFF; }

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clNone = 536870911;
