#pragma once

// An integer that never stands in memory as itself: only (value + K) * M is
// stored, so a memory scanner looking for the score finds nothing. Values
// outside the representable range wrap silently; the score, a count of
// kills, stays far inside it.

#include <cstdint>

class Tcoded {
public:
    explicit Tcoded(std::int32_t value) { SetValue(value); }

    std::int32_t GetValue() const;
    void SetValue(std::int32_t value);

    // The encoding constants, public so that tests can state the range.
    static constexpr std::int32_t M = 7919;
    static constexpr std::int32_t K = 40503;

private:
    std::int32_t encoded = 0;
};
