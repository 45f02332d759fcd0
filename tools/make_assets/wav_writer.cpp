/*
 * Encodes mono 16-bit PCM samples as a complete WAVE file in memory and writes it to disk.
 * EncodeWav lays out the 44-byte header and the samples through the little-endian helpers, and
 * WriteWav stores the result.
 */
#include "wav_writer.h"

#include <QFile>

namespace make_assets {

namespace {

void PutU16(QByteArray& out, std::uint16_t v)
{
    // Low byte first: 0x1234 becomes 0x34, then 0x12.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(QByteArray& out, std::uint32_t v)
{
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

QByteArray EncodeWav(const std::vector<std::int16_t>& samples, int rate)
{
    const std::uint16_t channels = 1;
    const std::uint16_t bitsPerSample = 16;
    const std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out.append("RIFF", 4);
    // The RIFF size counts everything after this field: the 44-byte header less 8, plus the data.
    PutU32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second: 44100 * 2 = 88200 for mono 16-bit.
    PutU32(out, static_cast<std::uint32_t>(rate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bitsPerSample);
    out.append("data", 4);
    PutU32(out, dataBytes);
    for (std::int16_t s : samples)
        PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWav(const QString& path, const std::vector<std::int16_t>& samples, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = EncodeWav(samples);
    // A short write counts as a failure, the same as an open error.
    if (file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace make_assets
