#pragma once

// The game's sounds, synthesised from noise, sweeps and envelopes: mono
// 16-bit samples at sampleRate, the same on every run. Each fades in from
// silence and back to silence, so starting or cutting one never clicks.

#include <cstdint>
#include <vector>

namespace make_assets {

enum class SoundKind {
    heatLaunch,      // a fast homing missile leaves: a rising whoosh
    slowheatLaunch,  // a plasma orb leaves: a slow, wobbling rise
    heatHit,         // a missile explodes
    slowheatHit,     // a plasma orb bursts: a deeper, longer boom
    simpleHit,       // a bolt strikes: a short crunch
    laser,           // a falling "pew"
    boltgun,         // a punchy shot
};

std::vector<std::int16_t> MakeSound(SoundKind kind);

}  // namespace make_assets
