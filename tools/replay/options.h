#pragma once

// The command line of vexolan-replay: which assets, how many ticks, which key
// script and seed, where the trace and the pictures go. Parsing only; the
// runner acts on the result.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake of the caller (bad option, unreadable or bad key script, a file
// that cannot be written): reported with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplayOptions {
    std::string assets;             // folder made the working directory; empty: the game's own
    std::int64_t ticks = 1000;      // Tick calls after the record of tick 0
    std::string input;              // key script; empty: no keys held, application active
    std::uint32_t seed = 47;        // RandSeed before the game is created
    bool mute = false;              // create the game with sound off
    std::int32_t startScore = 0;    // the game's score right after creation
    std::string trace;              // trace file, "-" for standard output; empty: none
    std::string frames;             // folder for frame-NNNNNN.png; empty: none
    std::int64_t every = 1;         // write a frame after every K-th tick
    bool bench = false;             // timing summary on standard error
    bool help = false;              // print the usage and do nothing else
};

// The highest score the scrambled score holds: --start-score goes from 0 to it.
extern const std::int32_t highestStartScore;

// The usage text printed for --help and after an option error.
extern const char* const replayUsage;

// Parses the arguments after the program name. Throws UsageError naming the
// option at fault.
ReplayOptions ParseOptions(const std::vector<std::string>& args);
