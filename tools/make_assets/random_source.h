#pragma once

// The generator's own random numbers: a fixed-seed SplitMix64 stream, so
// every run draws the same stars, the same ship speckles and the same noise.
// It has nothing to do with the game's RandSeed sequence.

#include <cstdint>

namespace make_assets {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next()
    {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [low, high).
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    // Uniform in [0, n).
    int Below(int n) { return static_cast<int>(Unit() * n); }

private:
    std::uint64_t state;
};

// A stateless hash of a lattice point to [0, 1), for noise that must give the
// same value whenever a point is visited again (tiling, wrap-around).
inline double LatticeValue(std::uint64_t seed, std::int64_t ix, std::int64_t iy)
{
    RandomSource mix(seed ^ (static_cast<std::uint64_t>(ix) * 0x632BE59BD9B4E019ULL)
                     ^ (static_cast<std::uint64_t>(iy) * 0x85157AF5ULL));
    return mix.Unit();
}

}  // namespace make_assets
