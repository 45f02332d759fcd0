#include "hidden_number.h"

// The arithmetic is done in unsigned 32 bits, which wraps exactly like
// two's complement without the undefined behaviour of signed overflow.

std::int32_t Tcoded::GetValue() const
{
    // C++ division truncates toward zero, which is exact for every value
    // of the range.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(encoded / M) - static_cast<std::uint32_t>(K));
}

void Tcoded::SetValue(std::int32_t value)
{
    const std::uint32_t sum = static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(K);
    encoded = static_cast<std::int32_t>(sum * static_cast<std::uint32_t>(M));
}
