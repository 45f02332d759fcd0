#pragma once

// The real sound player: wave files of the working directory played in the
// background through one voice, as the game's sounds always were. A new
// sound cuts off the one still playing. Each file is decoded once, kept,
// and decoded again only when the file changes, so a sound started from
// the 10 ms timer never waits for the disk or the decoder. A file that is
// missing or holds no playable wave sounds the built-in default tone, as
// the system's default sound used to. On a machine without an audio output
// nothing is played and nothing is printed.

#include "platform/services.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>

// One decoded wave, ready to start and stop. The real one is a QSoundEffect,
// which decodes in the background.
class WaveVoice {
public:
    virtual ~WaveVoice() = default;
    // Decoded: Start sounds at once.
    virtual bool Ready() const = 0;
    // Decoding failed.
    virtual bool Broken() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

using VoiceFactory = std::function<std::unique_ptr<WaveVoice>(const QString& filePath)>;

class WavePlayer : public SoundPlayer {
public:
    // Plays through QSoundEffect when the machine has an audio output.
    WavePlayer();
    // Voices come from `factory`; without `audioAvailable` nothing plays.
    WavePlayer(bool audioAvailable, VoiceFactory factory);
    ~WavePlayer() override;

    // SND_NOWAIT gives up when the sound is not decoded yet instead of
    // starting it as soon as it is; SND_NODEFAULT keeps the default tone
    // from standing in for a missing file.
    bool Play(const std::string& fileName, unsigned flags) override;

    // Decodes the file ahead of its first Play.
    void Preload(const std::string& fileName);

    // Where the default tone was written (empty until first needed).
    QString DefaultTonePath() const { return defaultTonePath; }

private:
    struct Effect {
        bool exists = false;
        QDateTime modified;
        qint64 size = 0;
        std::unique_ptr<WaveVoice> voice;  // empty when the file is no playable wave
    };

    Effect& Load(const std::string& fileName);
    WaveVoice* DefaultVoice();
    void StopCurrent();

    bool audioAvailable;
    VoiceFactory factory;
    std::map<std::string, Effect> effects;
    std::unique_ptr<WaveVoice> defaultVoice;
    QString defaultTonePath;
    QTemporaryDir toneFolder;
    WaveVoice* current = nullptr;
};

// The built-in default tone as a complete 16-bit PCM wave file.
QByteArray DefaultToneWave();

// Whether the file is a RIFF wave in a format the decoder takes (PCM or float,
// with a format and a data chunk). Reads only the header.
bool IsPlayableWave(const QString& filePath);
