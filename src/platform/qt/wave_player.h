#pragma once

// The real sound player: wave files of the working directory played in the
// background through one voice, as the game's sounds always were. A new
// sound cuts off the one still playing. Each file is decoded once, kept,
// and decoded again only when the file changes. A file that is missing or
// holds no playable wave sounds the built-in default tone, as the system's
// default sound used to. On a machine without an audio output nothing is
// played and nothing is printed; the machine is asked on the audio thread,
// so that the window does not wait for the sound server, and until the answer
// comes the sounds asked for wait their turn.
//
// Talking to the sound server can take milliseconds, so all of it happens
// on an audio thread of the player's own: the voices are made, started,
// stopped and dropped there, in the order the requests were made. A sound
// started from the 10 ms timer only looks up what the audio thread last
// reported about the file and queues the request. When the audio thread
// falls behind, of the sounds waiting only the last one to start is
// started; the others would have been cut off at once. The audio thread
// runs at a lower priority than the game, so on busy cores it is the
// sound that waits, not the timer.

#include "platform/services.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

// One decoded wave, ready to start and stop. The real one is a QSoundEffect,
// which decodes in the background. Voices are made, used and destroyed on
// the player's audio thread only.
class WaveVoice {
public:
    virtual ~WaveVoice() = default;
    // Decoded: Start sounds at once.
    virtual bool Ready() const = 0;
    // Decoding failed.
    virtual bool Broken() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;

    // What the player wants to hear when Ready() or Broken() changes.
    void OnStatusChanged(std::function<void()> handler) { statusChanged = std::move(handler); }

protected:
    // For the voice to call when decoding has finished or failed.
    void StatusChanged()
    {
        if (statusChanged)
            statusChanged();
    }

private:
    std::function<void()> statusChanged;
};

using VoiceFactory = std::function<std::unique_ptr<WaveVoice>(const QString& filePath)>;

class WavePlayer : public SoundPlayer {
public:
    // Plays through QSoundEffect when the machine has an audio output.
    WavePlayer();
    // Voices come from `factory`, called on the audio thread; without
    // `audioAvailable` nothing plays.
    WavePlayer(bool audioAvailable, VoiceFactory factory);
    // The same, the audio output asked for by `hasAudioOutput`, on the
    // audio thread.
    WavePlayer(std::function<bool()> hasAudioOutput, VoiceFactory factory);
    // Closes the player (see Close) and, should its audio thread not end in
    // time, leaves the thread to itself instead of waiting for it.
    ~WavePlayer() override;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Queues the sound and returns at once. SND_NOWAIT gives up when the
    // sound is not decoded yet instead of starting it as soon as it is;
    // SND_NODEFAULT keeps the default tone from standing in for a missing
    // file. Returns whether the sound will start, as far as the audio thread
    // has told so far: a file it has not looked at yet counts as a wave
    // still decoding, and a file changed on disk since it was last looked at
    // is found out only when the request is handled (a sound asked for with
    // SND_NOWAIT is then dropped while the new contents decode), and a
    // machine not yet known to lack an audio output counts as having one. A
    // false return always means nothing was started.
    bool Play(const std::string& fileName, unsigned flags) override;

    // Decodes the file ahead of its first Play.
    void Preload(const std::string& fileName);

    // Waits until the audio thread has handled every request made so far
    // (for tests and for measurements that want every sound decoded).
    void Drain();

    // Stops the sound playing, drops the requests not yet handled and the
    // voices, and waits at most `patience` for the audio thread to end.
    // True when it ended (or there was none). A sound the audio back end
    // never finishes with can hold the thread for ever; the program then
    // has nothing left to wait for and may leave without it. From the first
    // call on the player plays nothing; a later call waits again.
    bool Close(std::chrono::milliseconds patience = defaultPatience);
    static constexpr std::chrono::milliseconds defaultPatience{1000};

    // The thread the voices live on; null once it is known that the machine
    // has no audio output.
    QThread* AudioThread();

    // Where the default tone is written when it is first needed.
    QString DefaultTonePath() const { return defaultTonePath; }

    // What the audio thread last reported about a sound.
    enum class State {
        Unknown,   // not looked at yet
        Decoding,  // a wave whose voice is not ready yet
        Ready,     // a wave whose voice starts at once
        NoWave,    // no playable wave (for the default tone: it cannot be made)
    };

private:
    // Neither closed nor known to have no audio output.
    bool Open() const;

    class Worker;
    using Status = std::shared_ptr<std::atomic<State>>;

    Status StatusOf(const std::string& fileName);
    bool WillStart(State file, unsigned flags) const;
    void Post(const std::string& fileName, const Status& status, unsigned flags, bool start);

    QTemporaryDir toneFolder;
    QString defaultTonePath;
    std::map<std::string, Status> known;  // the UI thread's side
    bool closing = false;                 // Close was called
    // The audio thread's state, the object requests are queued to (it
    // lives on the audio thread) and the thread: given up, not destroyed,
    // when the thread does not end.
    std::unique_ptr<Worker> worker;
    std::unique_ptr<QObject> context;
    std::unique_ptr<QThread> thread;
};

// The built-in default tone as a complete 16-bit PCM wave file.
QByteArray DefaultToneWave();

// Whether the file is a RIFF wave in a format the decoder takes (PCM or float,
// with a format and a data chunk), laid out so that the decoder can read it
// to its end: every chunk up to and including the samples whole in the file,
// none before the samples of odd length, no part of a sample at the end.
// Reads only the chunk headers.
bool IsPlayableWave(const QString& filePath);
