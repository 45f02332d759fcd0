#pragma once

// The replay runner: one game without a window, driven by a key script, its
// state written after every tick. It builds the real Tgame on an off-screen
// 500 x 700 playfield with a 0..200 hit-point gauge and the headless platform
// (scripted keyboard, recording sound player), so what it prints is exactly
// what the window's game would do with the same seed and keys.

#include "options.h"
#include "script.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TraceWriter;

// How long the Tick calls of a run took.
struct BenchReport {
    std::int64_t ticks = 0;
    double seconds = 0;       // the whole loop, trace and frames included
    double medianMicros = 0;  // one Tick, drawing included
    double p99Micros = 0;
};

// Runs one replay in the current working directory: RandSeed, creation, the
// start score, the record of tick 0, then options.ticks ticks. `trace` may be null; frames go
// to options.frames when it is set. Failures of the game (a sprite that cannot
// be loaded, an exception from Tick) and of writing propagate as exceptions;
// records written before stay whole. Fills `bench` when it is not null.
void RunReplay(const ReplayOptions& options, const KeyScript& script, TraceWriter* trace, BenchReport* bench);

// The whole program: parses `args` (without the program name), reads the
// script, opens the trace, enters the assets folder and runs. Returns the
// exit status: 0 done, 1 the game failed, 2 a bad option, script or file.
// Messages go to `err`; the usage for --help to `out`.
int ReplayMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
