#include "platform/qt/wave_player.h"

#include <QAudioDevice>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMetaObject>
#include <QSoundEffect>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

// The audio thread's nice value: above the game's, below an idle job's.
constexpr int audioNice = 5;

class SoundEffectVoice : public WaveVoice {
public:
    explicit SoundEffectVoice(const QString& filePath)
    {
        // A sound started while it is still decoding starts once decoded,
        // unless something else was started (and it was stopped) meanwhile.
        QObject::connect(&effect, &QSoundEffect::statusChanged, &effect, [this] {
            if (pending && Ready()) {
                pending = false;
                effect.play();
            }
            StatusChanged();
        });
        effect.setSource(QUrl::fromLocalFile(filePath));
    }

    bool Ready() const override { return effect.status() == QSoundEffect::Ready; }
    bool Broken() const override { return effect.status() == QSoundEffect::Error; }

    void Start() override
    {
        if (Ready())
            effect.play();
        else
            pending = true;
    }

    void Stop() override
    {
        pending = false;
        effect.stop();
    }

private:
    QSoundEffect effect;
    bool pending = false;
};

std::uint32_t LittleEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t LittleEndian16(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

void Append16(QByteArray& out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void Append32(QByteArray& out, std::uint32_t value)
{
    Append16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Append16(out, static_cast<std::uint16_t>(value >> 16));
}

// Whether the machine has somewhere to play to. Asking makes the audio
// back end complain on the console when there is no sound server; a
// machine without sound is nothing to complain about.
bool HasAudioOutput()
{
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bool found = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(previous);
    return found;
}

}  // namespace

QByteArray DefaultToneWave()
{
    // A short two-note chime that fades out, the kind of sound a desktop
    // plays when a program asks for one it does not have.
    constexpr int sampleRate = 22050;
    constexpr int samples = sampleRate * 3 / 10;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = i < samples / 3 ? 880.0 : 660.0;
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-6.0 * t);
        const double value = 0.45 * envelope * std::sin(2.0 * M_PI * frequency * t);
        Append16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))));
    }

    QByteArray wave;
    wave.append("RIFF");
    Append32(wave, static_cast<std::uint32_t>(36 + pcm.size()));
    wave.append("WAVEfmt ");
    Append32(wave, 16);
    Append16(wave, 1);  // PCM
    Append16(wave, 1);  // mono
    Append32(wave, sampleRate);
    Append32(wave, sampleRate * 2);
    Append16(wave, 2);
    Append16(wave, 16);
    wave.append("data");
    Append32(wave, static_cast<std::uint32_t>(pcm.size()));
    wave.append(pcm);
    return wave;
}

bool IsPlayableWave(const QString& filePath)
{
    // The decoder reads a wave as it arrives and waits for the rest of what
    // it has begun: a chunk that runs past the end of the file, the pad byte
    // after an odd-sized chunk (which it does not skip) or a part of a
    // sample at the end leaves it waiting for ever, and every later sound
    // with it. So every chunk up to the samples must lie whole in the file,
    // at an even length, and the samples must be whole.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;

    int sampleBytes = 0;  // 0 until the format is known
    qint64 at = 12;
    while (at + 8 <= fileSize) {
        if (!file.seek(at))
            return false;
        const QByteArray head = file.read(8);
        if (head.size() < 8)
            return false;
        const QByteArray id = head.left(4);
        const std::uint32_t size = LittleEndian32(head.constData() + 4);
        const qint64 body = at + 8;
        if (body + static_cast<qint64>(size) > fileSize)
            return false;
        if (id == "data")
            return sampleBytes > 0 && size % sampleBytes == 0;
        if (size & 1)
            return false;
        if (id == "fmt ") {
            const QByteArray fields = file.read(16);
            if (size < 16 || fields.size() < 16)
                return false;
            const std::uint16_t tag = LittleEndian16(fields.constData());
            const std::uint16_t channels = LittleEndian16(fields.constData() + 2);
            const std::uint32_t rate = LittleEndian32(fields.constData() + 4);
            const std::uint16_t bits = LittleEndian16(fields.constData() + 14);
            const bool knownTag = tag == 1 || tag == 3 || tag == 0xFFFE;
            const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
            if (!knownTag || channels == 0 || rate == 0 || !knownBits)
                return false;
            sampleBytes = bits / 8;
        }
        at = body + static_cast<qint64>(size);
    }
    return false;
}

// The audio thread's side of the player: every voice, the file each was
// decoded from, and the voice playing. Its functions run on the audio thread
// only, but for Queue, which the UI thread calls; of the rest the UI thread
// reads nothing but the atomics.
class WavePlayer::Worker {
public:
    Worker(VoiceFactory factory, QString tonePath) : factory(std::move(factory)), tonePath(std::move(tonePath)) {}

    struct Request {
        std::string fileName;
        Status status;
        unsigned flags;
        bool start;
    };

    // Adds a request; true when the audio thread must be woken to handle
    // it (no earlier request is waiting for a wake-up already).
    bool Queue(Request request)
    {
        const std::lock_guard lock(queueLock);
        queue.push_back(std::move(request));
        return queue.size() == 1;
    }

    // Handles every request queued so far, in order.
    void HandleQueued();

    // Stops the sound playing and drops every voice.
    void Close();

    std::atomic<State> defaultState{State::Unknown};
    // Set by the UI thread on the way out: requests still queued are dropped.
    std::atomic<bool> closing{false};
    // Whether the machine has an audio output: asked first thing on the
    // audio thread, so that the window need not wait for the answer.
    enum class Output { Unknown, Present, Absent };
    std::atomic<Output> output{Output::Unknown};

private:
    struct Effect {
        bool exists = false;
        QDateTime modified;
        qint64 size = 0;
        std::unique_ptr<WaveVoice> voice;  // empty when the file is no playable wave
        Status status;
    };

    WaveVoice* Resolve(const Request& request);
    Effect& Load(const std::string& fileName, const Status& status);
    WaveVoice* DefaultVoice();
    void StopCurrent();

    static State StateOf(const WaveVoice* voice)
    {
        if (!voice || voice->Broken())
            return State::NoWave;
        return voice->Ready() ? State::Ready : State::Decoding;
    }

    VoiceFactory factory;
    QString tonePath;
    std::map<std::string, Effect> effects;
    std::unique_ptr<WaveVoice> defaultVoice;
    WaveVoice* current = nullptr;
    WaveVoice* next = nullptr;  // the voice the requests handled so far end on

    std::mutex queueLock;
    std::vector<Request> queue;
};

void WavePlayer::Worker::HandleQueued()
{
    std::vector<Request> requests;
    {
        const std::lock_guard lock(queueLock);
        requests.swap(queue);
    }
    // Without an audio output nothing is played (nor looked up).
    if (closing || output != Output::Present)
        return;

    // One voice: of the sounds asked for since the audio thread last got
    // round to it, each would cut off the one before within microseconds,
    // so only the last to start is started. The others are looked up all
    // the same (decoded when new or changed) and checked in turn, so that
    // a sound that gives up leaves the one before it to play.
    next = nullptr;
    for (const Request& request : requests) {
        if (WaveVoice* voice = Resolve(request))
            next = voice;
    }
    if (!next)
        return;
    // A new sound cuts off the one still playing, the same one included:
    // it starts again from the beginning.
    StopCurrent();
    next->Start();
    current = next;
    next = nullptr;
}

// Looks the file up again (decoding it when it is new or changed, making
// the default tone when that must stand in); the voice to start, or null
// when the request only looks or gives up.
WaveVoice* WavePlayer::Worker::Resolve(const Request& request)
{
    Effect& effect = Load(request.fileName, request.status);
    WaveVoice* voice = effect.voice.get();
    // QSoundEffect finds out only while decoding that a file it accepted
    // cannot be played; from then on the file sounds like a missing one.
    effect.status->store(StateOf(voice));
    if (voice && voice->Broken())
        voice = nullptr;
    if (!voice) {
        if (request.flags & SND_NODEFAULT)
            return nullptr;
        voice = DefaultVoice();
        if (!voice || voice->Broken())
            return nullptr;
    }
    if (!request.start)
        return nullptr;

    // "Busy" is a sound that is not decoded yet. A game sound asked for
    // without waiting is dropped rather than held back.
    if ((request.flags & SND_NOWAIT) && !voice->Ready())
        return nullptr;
    return voice;
}

void WavePlayer::Worker::Close()
{
    StopCurrent();
    effects.clear();
    defaultVoice.reset();
}

WavePlayer::Worker::Effect& WavePlayer::Worker::Load(const std::string& fileName, const Status& status)
{
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(fileName.c_str()));
    const QFileInfo info(path);
    const bool exists = info.isFile();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : 0;

    Effect& effect = effects[fileName];
    if (effect.status && effect.exists == exists && effect.modified == modified && effect.size == size)
        return effect;

    // New to us, or changed on disk since it was decoded.
    if (effect.voice && effect.voice.get() == current)
        StopCurrent();
    if (effect.voice && effect.voice.get() == next)
        next = nullptr;  // it would have been cut off by now
    effect.exists = exists;
    effect.modified = modified;
    effect.size = size;
    effect.status = status;
    effect.voice.reset();
    if (exists && IsPlayableWave(path)) {
        effect.voice = factory(path);
        WaveVoice* voice = effect.voice.get();
        voice->OnStatusChanged([voice, status] { status->store(StateOf(voice)); });
    }
    status->store(StateOf(effect.voice.get()));
    return effect;
}

WaveVoice* WavePlayer::Worker::DefaultVoice()
{
    if (defaultVoice)
        return defaultVoice.get();
    QFile file(tonePath);
    if (tonePath.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(DefaultToneWave()) < 0) {
        defaultState = State::NoWave;
        return nullptr;
    }
    file.close();
    defaultVoice = factory(tonePath);
    WaveVoice* voice = defaultVoice.get();
    voice->OnStatusChanged([this, voice] { defaultState = StateOf(voice); });
    defaultState = StateOf(voice);
    return voice;
}

void WavePlayer::Worker::StopCurrent()
{
    if (current)
        current->Stop();
    current = nullptr;
}

WavePlayer::WavePlayer()
    : WavePlayer(std::function<bool()>(HasAudioOutput),
                 [](const QString& filePath) { return std::make_unique<SoundEffectVoice>(filePath); })
{
}

WavePlayer::WavePlayer(bool audioAvailable, VoiceFactory factory)
    : WavePlayer(std::function<bool()>([audioAvailable] { return audioAvailable; }), std::move(factory))
{
}

WavePlayer::WavePlayer(std::function<bool()> hasAudioOutput, VoiceFactory factory)
    : context(std::make_unique<QObject>()), thread(std::make_unique<QThread>())
{
    if (toneFolder.isValid())
        defaultTonePath = toneFolder.filePath(QStringLiteral("default.wav"));
    worker = std::make_unique<Worker>(std::move(factory), defaultTonePath);
    thread->setObjectName(QStringLiteral("audio"));
    context->moveToThread(thread.get());
    thread->start();
    // Sound gives way to the game: when the cores are busy, the audio
    // thread waits rather than the timer. The audio back end is first asked
    // from there, so that its own threads inherit the lower priority and
    // its notifications go to the audio thread rather than the game's; and
    // the window goes on meanwhile (the sound server may take a while to
    // answer), the requests made before the answer waiting their turn.
    Worker* audio = worker.get();
    QMetaObject::invokeMethod(
        context.get(),
        [audio, hasAudioOutput = std::move(hasAudioOutput)] {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), audioNice);
            audio->output = hasAudioOutput() ? Worker::Output::Present : Worker::Output::Absent;
        },
        Qt::QueuedConnection);
}

WavePlayer::~WavePlayer()
{
    if (Close())
        return;
    // The audio thread is stuck in the audio back end. Destroying a running
    // thread would abort the program, and the thread still uses the rest:
    // all three are left to it.
    static_cast<void>(worker.release());
    static_cast<void>(context.release());
    static_cast<void>(thread.release());
}

bool WavePlayer::Close(std::chrono::milliseconds patience)
{
    if (!worker)
        return true;
    if (!closing) {
        closing = true;
        // The requests still queued are dropped, the sound playing is
        // stopped, and the voices go on the thread they were made on.
        worker->closing = true;
        Worker* audio = worker.get();
        QMetaObject::invokeMethod(
            context.get(),
            [audio] {
                audio->Close();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }
    if (!thread->wait(QDeadlineTimer(patience)))
        return false;
    worker.reset();
    return true;
}

bool WavePlayer::Play(const std::string& fileName, unsigned flags)
{
    if (!Open())
        return false;
    const Status status = StatusOf(fileName);
    const bool start = WillStart(status->load(), flags);
    // A sound given up on is still looked up, so that it decodes (again,
    // when the file changed) for the next time.
    Post(fileName, status, flags, start);
    return start;
}

void WavePlayer::Preload(const std::string& fileName)
{
    if (Open())
        Post(fileName, StatusOf(fileName), SND_NODEFAULT, false);
}

bool WavePlayer::Open() const { return worker && !closing && worker->output != Worker::Output::Absent; }

QThread* WavePlayer::AudioThread() { return worker && worker->output != Worker::Output::Absent ? thread.get() : nullptr; }

void WavePlayer::Drain()
{
    if (worker && !closing)
        QMetaObject::invokeMethod(context.get(), [] {}, Qt::BlockingQueuedConnection);
}

WavePlayer::Status WavePlayer::StatusOf(const std::string& fileName)
{
    Status& status = known[fileName];
    if (!status)
        status = std::make_shared<std::atomic<State>>(State::Unknown);
    return status;
}

bool WavePlayer::WillStart(State file, unsigned flags) const
{
    State sound = file;
    if (file == State::NoWave) {
        if (flags & SND_NODEFAULT)
            return false;
        sound = worker->defaultState;
    }
    switch (sound) {
    case State::Ready:
        return true;
    case State::Unknown:
    case State::Decoding:
        return !(flags & SND_NOWAIT);
    case State::NoWave:
        break;
    }
    return false;
}

void WavePlayer::Post(const std::string& fileName, const Status& status, unsigned flags, bool start)
{
    if (!worker->Queue({fileName, status, flags, start}))
        return;
    Worker* audio = worker.get();
    QMetaObject::invokeMethod(context.get(), [audio] { audio->HandleQueued(); }, Qt::QueuedConnection);
}
