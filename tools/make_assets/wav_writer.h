#pragma once

// Wave files as the game plays them: RIFF/WAVE, PCM, 16-bit, mono.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace make_assets {

inline constexpr int sampleRate = 44100;

// The complete file: RIFF header, "fmt " chunk and "data" chunk, little-endian.
QByteArray EncodeWav(const std::vector<std::int16_t>& samples, int rate = sampleRate);

// Writes EncodeWav's bytes to path; on failure returns false and sets error.
bool WriteWav(const QString& path, const std::vector<std::int16_t>& samples, QString* error);

}  // namespace make_assets
