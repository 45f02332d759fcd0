#pragma once

// The run-time helpers the game is written against: the seeded random
// source, rounding, and the text forms of numbers. They behave like the
// Pascal run-time library the game was first written for, so that a game
// replays the same from the same seed and keys.

#include <cstdint>
#include <string>

// The state of the game's one random generator. The window seeds it with 47.
extern std::uint32_t RandSeed;

// Advances RandSeed (RandSeed * 134775813 + 1, mod 2^32) and returns the high
// 32 bits of range * RandSeed: a value in [0, range) for range >= 1, and 0
// (still advancing) for range 0.
std::int32_t Random(std::int32_t range);

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
std::int64_t Round(long double value);

std::int32_t Min(std::int32_t a, std::int32_t b);
std::int32_t Max(std::int32_t a, std::int32_t b);

// Plain decimal, a minus sign when negative.
std::string IntToStr(std::int64_t value);

// Upper-case hexadecimal, zero-padded to at least `digits` digits.
std::string IntToHex(std::uint64_t value, int digits);

// General format: at most 15 significant digits, no trailing zeros, the
// user's locale's decimal separator; exponent form only where the fixed form
// would need more than 15 digits.
std::string FloatToStr(long double value);

// The decimal separator FloatToStr uses; taken from the user's locale at the
// first call unless set. Tests set it to pin the format.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Division that raises instead of giving an infinity or a NaN:
// EZeroDivide for x / 0 with x != 0, EInvalidOp for 0 / 0.
long double FloatDivide(long double dividend, long double divisor);

// Degrees-to-radians helpers keep the game's trigonometry in extended precision.
inline constexpr long double Pi = 3.14159265358979323846264338327950288L;
