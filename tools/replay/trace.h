#pragma once

// The trace of a replay: one block of text per tick holding the whole state
// of the game (the tick line, one line per ship, per shot and per sound
// played). Other tools compare traces line by line, so the field order and
// the number formats never change: integers in plain decimal, every Double
// as C's "%.17g" prints it.

#include "platform/headless/recording_sound_player.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TGauge;
class Tgame;

using SoundCalls = std::vector<RecordingSoundPlayer::Call>;

// Appends the Double as "%.17g" writes it in the C locale.
void AppendDouble(std::string& out, double value);

// Appends the record of tick `tick`: `result` is what Tick returned (0 for
// tick 0), `sounds` the sound calls made during the tick. Reads RandSeed and
// the game world's mute flag as they stand.
void FormatRecord(std::string& out, std::int64_t tick, int result, const Tgame& game, const TGauge& gauge,
                  const SoundCalls& sounds);

// Writes whole records to a file it does not own. A record is formatted in
// full before any of it is written, so a failure while formatting leaves
// nothing of it in the file.
class TraceWriter {
public:
    TraceWriter(std::FILE* file, std::string fileName);

    // Throws std::runtime_error naming the file when writing fails.
    void Write(std::int64_t tick, int result, const Tgame& game, const TGauge& gauge, const SoundCalls& sounds);
    void Flush();

private:
    void Check();

    std::FILE* file;
    std::string fileName;
    std::string record;
};
