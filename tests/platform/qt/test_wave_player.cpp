#include "platform/qt/wave_player.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSemaphore>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What happened to the voices the player asked for, in order, and on which
// threads. Written on the audio thread; the test reads it after Drain().
struct VoiceLog {
    std::vector<std::string> events;
    std::set<QThread*> threads;
    int alive = 0;
};

// Holds the audio thread inside one voice's Start, as a sound server that
// does not answer would; the deadlock guard only ends a broken test.
struct Gate {
    QSemaphore entered;
    QSemaphore opened;

    void Pass()
    {
        entered.release();
        opened.tryAcquire(1, 10'000);
    }
    bool WaitUntilHeld() { return entered.tryAcquire(1, 10'000); }
    void Open() { opened.release(); }
};

class FakeVoice : public WaveVoice {
public:
    FakeVoice(VoiceLog& log, QString name) : log(log), name(std::move(name)) { Note(); ++log.alive; }
    ~FakeVoice() override
    {
        Note();
        --log.alive;
    }

    bool Ready() const override { return ready; }
    bool Broken() const override { return broken; }
    void Start() override
    {
        Note();
        log.events.push_back("start " + name.toStdString());
        if (gate)
            std::exchange(gate, nullptr)->Pass();
    }
    void Stop() override
    {
        Note();
        log.events.push_back("stop " + name.toStdString());
    }

    // Decoding finished, as the real voice reports it.
    void BecomeReady()
    {
        ready = true;
        StatusChanged();
    }

    bool ready = true;
    bool broken = false;
    Gate* gate = nullptr;  // held at the next Start

private:
    void Note() { log.threads.insert(QThread::currentThread()); }

    VoiceLog& log;
    QString name;
};

QByteArray Wave(int samples)
{
    // A valid 8 kHz 16-bit mono PCM wave of `samples` silent samples.
    auto le16 = [](QByteArray& out, int v) { out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    auto le32 = [&](QByteArray& out, int v) { le16(out, v & 0xFFFF); le16(out, v >> 16 & 0xFFFF); };
    QByteArray wave("RIFF");
    le32(wave, 36 + samples * 2);
    wave.append("WAVEfmt ");
    le32(wave, 16);
    le16(wave, 1);
    le16(wave, 1);
    le32(wave, 8000);
    le32(wave, 16000);
    le16(wave, 2);
    le16(wave, 16);
    wave.append("data");
    le32(wave, samples * 2);
    wave.append(QByteArray(samples * 2, '\0'));
    return wave;
}

// The wave with its data chunk's size field set to `size`, the samples as they were.
QByteArray WithDataSize(QByteArray wave, std::uint32_t size)
{
    const qsizetype at = wave.indexOf("data") + 4;
    for (int i = 0; i < 4; ++i)
        wave[at + i] = char(size >> (8 * i) & 0xFF);
    return wave;
}

// The wave's samples read as 8-bit ones, twice as many.
QByteArray EightBit(QByteArray wave)
{
    wave[28] = char(0x40);  // 8000 bytes a second
    wave[29] = char(0x1F);
    wave[32] = char(1);  // one byte a frame
    wave[34] = char(8);
    return wave;
}

// A chunk of `length` bytes named `id`, padded to an even length; its size
// field says `claimed` bytes when given.
QByteArray Chunk(const char* id, int length, std::uint32_t claimed = 0)
{
    QByteArray chunk(id);
    const std::uint32_t size = claimed ? claimed : static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        chunk.append(char(size >> (8 * i) & 0xFF));
    chunk.append(QByteArray(length + (length & 1), 'x'));
    return chunk;
}

// Runs `work` on the player's audio thread and waits for it.
void OnAudioThread(WavePlayer& player, const std::function<void()>& work)
{
    QObject context;
    context.moveToThread(player.AudioThread());
    QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    // Back to this thread, so that it is destroyed where it lives.
    QMetaObject::invokeMethod(
        &context, [&context, here = QThread::currentThread()] { context.moveToThread(here); },
        Qt::BlockingQueuedConnection);
}

class WavePlayerTest : public testing::Test {
protected:
    WavePlayerTest() : previousDir(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WavePlayerTest() override { QDir::setCurrent(previousDir); }

    void Write(const QString& name, const QByteArray& bytes, const QDateTime& modified = {})
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush();
        if (modified.isValid())
            file.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    // Every voice the player makes is a FakeVoice named after its file.
    VoiceFactory Factory()
    {
        return [this](const QString& filePath) {
            created.push_back(filePath);
            log.threads.insert(QThread::currentThread());
            auto voice = std::make_unique<FakeVoice>(log, QFileInfo(filePath).fileName());
            voice->ready = readyOnCreation;
            voices.push_back(voice.get());
            return voice;
        };
    }

    QTemporaryDir folder;
    QString previousDir;
    VoiceLog log;
    std::vector<QString> created;
    std::vector<FakeVoice*> voices;
    bool readyOnCreation = true;
};

// Without an audio output nothing is decoded and nothing plays; once the
// audio thread has found that out, the call says so.
TEST_F(WavePlayerTest, NoAudioOutput_PlaysNothing)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(false, Factory());
    player.Preload("heat.wav");
    player.Play("heat.wav", SND_ASYNC);  // may come before the answer
    player.Drain();
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC));
    EXPECT_FALSE(player.Play("missing.wav", SND_ASYNC));
    player.Drain();
    EXPECT_EQ(player.AudioThread(), nullptr);
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(log.events.empty());
}

// The window does not wait for the sound server: making the player returns
// while the audio output is still being asked for, and the sounds asked for
// meanwhile play once the answer is there.
TEST_F(WavePlayerTest, AudioOutputIsAskedForWithoutWaiting)
{
    Write("heat.wav", Wave(100));
    QSemaphore asked, answer;
    QElapsedTimer made;
    made.start();
    WavePlayer player(
        [&] {
            asked.release();
            return answer.tryAcquire(1, 10'000);
        },
        Factory());
    EXPECT_LT(made.elapsed(), 5000);
    ASSERT_TRUE(asked.tryAcquire(1, 10'000));
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC));
    EXPECT_TRUE(log.events.empty());
    answer.release();
    player.Drain();
    EXPECT_EQ(log.events, std::vector<std::string>{"start heat.wav"});
}

// A file is decoded once and its voice reused for every later play.
TEST_F(WavePlayerTest, FileIsDecodedOnceAndKept)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    player.Drain();
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    player.Drain();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], QDir(folder.path()).absoluteFilePath("heat.wav"));
}

// A file changed on disk is decoded again; its old voice is stopped first if playing.
TEST_F(WavePlayerTest, ChangedFileIsDecodedAgain)
{
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    Write("heat.wav", Wave(100), first);
    WavePlayer player(true, Factory());
    ASSERT_TRUE(player.Play("heat.wav", SND_ASYNC));
    player.Drain();

    Write("heat.wav", Wave(100), first.addSecs(60));  // same size, new time
    ASSERT_TRUE(player.Play("heat.wav", SND_ASYNC));
    player.Drain();
    Write("heat.wav", Wave(200), first.addSecs(60));  // same time, new size
    ASSERT_TRUE(player.Play("heat.wav", SND_ASYNC));
    player.Drain();

    EXPECT_EQ(created.size(), 3u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start heat.wav", "stop heat.wav", "start heat.wav",
                                                     "stop heat.wav", "start heat.wav"}));
}

// One voice: each sound cuts off the one before, the same sound restarts.
TEST_F(WavePlayerTest, NewSoundCutsOffThePlayingOne)
{
    Write("heat.wav", Wave(100));
    Write("laser.wav", Wave(100));
    WavePlayer player(true, Factory());
    for (const char* name : {"heat.wav", "laser.wav", "laser.wav"}) {
        player.Play(name, SND_ASYNC);
        player.Drain();
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"start heat.wav", "stop heat.wav", "start laser.wav",
                                                     "stop laser.wav", "start laser.wav"}));
}

struct DefaultCase {
    const char* what;
    QByteArray bytes;  // empty: no file at all

    friend void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.what; }
};

class WavePlayerDefaultTest : public WavePlayerTest, public testing::WithParamInterface<DefaultCase> {};

// A missing file, or one that holds no playable wave, sounds the built-in default tone.
TEST_P(WavePlayerDefaultTest, UnplayableFileSoundsTheDefaultTone)
{
    if (!GetParam().bytes.isEmpty())
        Write("boltgun.waw", GetParam().bytes);
    WavePlayer player(true, Factory());
    EXPECT_TRUE(player.Play("boltgun.waw", SND_ASYNC));
    player.Drain();

    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], player.DefaultTonePath());
    EXPECT_TRUE(IsPlayableWave(player.DefaultTonePath()));
    EXPECT_EQ(log.events, std::vector<std::string>{"start default.wav"});
}

INSTANTIATE_TEST_SUITE_P(Files, WavePlayerDefaultTest,
                         testing::Values(DefaultCase{"missing", {}}, DefaultCase{"garbage", QByteArray("not a wave at all")},
                                         DefaultCase{"truncated", Wave(100).left(30)},
                                         DefaultCase{"cut short in its samples", Wave(100).left(140)},
                                         DefaultCase{"claims 4 GB of samples", WithDataSize(Wave(100), 0xFFFFFFF0u)}));

// The default tone is made once and shared by every file that needs it.
TEST_F(WavePlayerTest, DefaultToneIsMadeOnce)
{
    WavePlayer player(true, Factory());
    player.Play("a.wav", SND_ASYNC);
    player.Play("b.wav", SND_ASYNC);
    player.Drain();
    EXPECT_EQ(created.size(), 1u);
}

// A file the decoder rejects later sounds the default tone from then on.
TEST_F(WavePlayerTest, FileTheDecoderRejectsSoundsTheDefaultTone)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    player.Drain();
    ASSERT_EQ(voices.size(), 1u);
    voices[0]->broken = true;

    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC));
    player.Drain();
    EXPECT_EQ(log.events, std::vector<std::string>{"start default.wav"});
}

// SND_NODEFAULT keeps the default tone away: a missing file plays nothing.
TEST_F(WavePlayerTest, NoDefaultFlag_MissingFilePlaysNothing)
{
    WavePlayer player(true, Factory());
    player.Preload("missing.wav");
    player.Drain();
    EXPECT_FALSE(player.Play("missing.wav", SND_ASYNC | SND_NODEFAULT));
    player.Drain();
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(created.empty());
}

// A sound not decoded yet: a game sound (no-wait) is dropped and the playing
// one goes on; a start-up sound is started to sound once decoded.
TEST_F(WavePlayerTest, NotYetDecoded_NoWaitGivesUp)
{
    Write("laser.wav", Wave(100));
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Play("laser.wav", SND_ASYNC);
    player.Drain();

    readyOnCreation = false;
    player.Preload("heat.wav");
    player.Drain();
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    player.Drain();
    EXPECT_EQ(log.events, std::vector<std::string>{"start laser.wav"});

    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC));
    player.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"start laser.wav", "stop laser.wav", "start heat.wav"}));
}

// Once the voice reports it is decoded, a no-wait sound plays: the caller
// sees what the audio thread reported, without asking it.
TEST_F(WavePlayerTest, NoWaitPlaysOnceTheVoiceReportsReady)
{
    Write("heat.wav", Wave(100));
    readyOnCreation = false;
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    player.Drain();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));

    OnAudioThread(player, [&] { voices[0]->BecomeReady(); });
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    player.Drain();
    EXPECT_EQ(log.events, std::vector<std::string>{"start heat.wav"});
}

// Voices are made, started, stopped and destroyed on the audio thread only,
// never on the thread that asks for the sounds.
TEST_F(WavePlayerTest, VoicesAreTouchedOnTheAudioThreadOnly)
{
    Write("heat.wav", Wave(100));
    Write("laser.wav", Wave(100));
    QThread* audio = nullptr;
    {
        WavePlayer player(true, Factory());
        audio = player.AudioThread();
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(audio, QThread::currentThread());
        player.Preload("heat.wav");
        player.Play("heat.wav", SND_ASYNC);
        player.Play("laser.wav", SND_ASYNC | SND_NOWAIT);
        player.Play("missing.wav", SND_ASYNC);
        player.Drain();
        ASSERT_EQ(created.size(), 3u);  // heat, laser, the default tone
        ASSERT_FALSE(log.events.empty());
    }
    EXPECT_EQ(log.alive, 0);
    EXPECT_EQ(log.threads, std::set<QThread*>{audio});
}

// Play returns while the audio thread is stuck in the sound server, and
// what it returns comes from what the player already knew.
TEST_F(WavePlayerTest, PlayReturnsWhileTheAudioThreadIsBusy)
{
    Write("heat.wav", Wave(100));
    Write("laser.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    player.Preload("laser.wav");
    player.Drain();
    ASSERT_EQ(voices.size(), 2u);
    Gate gate;
    voices[0]->gate = &gate;

    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    ASSERT_TRUE(gate.WaitUntilHeld());
    EXPECT_TRUE(player.Play("laser.wav", SND_ASYNC | SND_NOWAIT));
    EXPECT_FALSE(player.Play("missing.wav", SND_ASYNC | SND_NODEFAULT | SND_NOWAIT));
    EXPECT_EQ(log.events, std::vector<std::string>{"start heat.wav"});  // the laser waits its turn

    gate.Open();
    player.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"start heat.wav", "stop heat.wav", "start laser.wav"}));
}

// Requests are handled in the order they were made: of those queued while
// the audio thread was busy, the last sound that does not give up is the
// one that sounds, cutting off the one playing; the rest would have been
// cut off within microseconds.
TEST_F(WavePlayerTest, QueuedRequestsEndOnTheLastSoundAskedFor)
{
    Write("heat.wav", Wave(100));
    Write("laser.wav", Wave(100));
    Write("boom.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    player.Preload("laser.wav");
    player.Drain();
    readyOnCreation = false;
    player.Preload("boom.wav");
    player.Drain();
    ASSERT_EQ(voices.size(), 3u);
    Gate gate;
    voices[1]->gate = &gate;

    player.Play("laser.wav", SND_ASYNC);
    ASSERT_TRUE(gate.WaitUntilHeld());
    player.Play("laser.wav", SND_ASYNC | SND_NOWAIT);
    player.Play("heat.wav", SND_ASYNC | SND_NOWAIT);
    player.Play("boom.wav", SND_ASYNC | SND_NOWAIT);       // not decoded: gives up
    player.Play("missing.wav", SND_ASYNC | SND_NODEFAULT);  // nothing to play
    gate.Open();
    player.Drain();

    EXPECT_EQ(log.events, (std::vector<std::string>{"start laser.wav", "stop laser.wav", "start heat.wav"}));
}

// Closing the player with requests still queued ends its thread without a
// hang: the sound playing is stopped and every voice is destroyed on the
// thread it was made on.
TEST_F(WavePlayerTest, ClosingWithRequestsQueuedStopsEverything)
{
    Write("heat.wav", Wave(100));
    Write("laser.wav", Wave(100));
    QThread* audio = nullptr;
    Gate gate;
    {
        WavePlayer player(true, Factory());
        audio = player.AudioThread();
        player.Preload("heat.wav");
        player.Drain();
        ASSERT_EQ(voices.size(), 1u);
        voices[0]->gate = &gate;
        player.Play("heat.wav", SND_ASYNC);
        ASSERT_TRUE(gate.WaitUntilHeld());
        for (int i = 0; i < 100; ++i) {
            player.Play("laser.wav", SND_ASYNC);
            player.Play("missing.wav", SND_ASYNC);
        }
        gate.Open();
    }
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "start heat.wav");
    EXPECT_EQ(log.events.back().rfind("stop ", 0), 0u) << log.events.back();
    EXPECT_EQ(log.alive, 0);
    EXPECT_EQ(log.threads, std::set<QThread*>{audio});
}

// An audio thread stuck in the audio back end holds nobody up: closing
// waits only as long as it is told to, the player plays nothing from then
// on, and destroying it returns. Once the thread comes free it still stops
// the sound and drops the voices.
TEST_F(WavePlayerTest, StuckAudioThreadIsWaitedForOnlySoLong)
{
    using namespace std::chrono_literals;
    Write("heat.wav", Wave(100));
    Gate gate;
    auto player = std::make_unique<WavePlayer>(true, Factory());
    QThread* audio = player->AudioThread();
    player->Preload("heat.wav");
    player->Drain();
    ASSERT_EQ(voices.size(), 1u);
    voices[0]->gate = &gate;
    player->Play("heat.wav", SND_ASYNC);
    ASSERT_TRUE(gate.WaitUntilHeld());

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(player->Close(300ms));
    EXPECT_GE(waited.elapsed(), 290);
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_FALSE(player->Play("heat.wav", SND_ASYNC));
    waited.restart();
    player.reset();  // waits its own while, then leaves the thread to itself
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_FALSE(audio->isFinished());

    gate.Open();
    ASSERT_TRUE(audio->wait(QDeadlineTimer(10'000)));
    EXPECT_EQ(log.events, (std::vector<std::string>{"start heat.wav", "stop heat.wav"}));
    EXPECT_EQ(log.alive, 0);
}

// With nothing stuck, closing ends the audio thread at once and says so.
TEST_F(WavePlayerTest, CloseEndsTheAudioThread)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    QThread* audio = player.AudioThread();
    player.Play("heat.wav", SND_ASYNC);
    EXPECT_TRUE(player.Close());
    EXPECT_TRUE(audio->isFinished());
    EXPECT_EQ(player.AudioThread(), nullptr);
    EXPECT_EQ(log.alive, 0);
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC));
}

struct WaveHeaderCase {
    const char* what;
    QByteArray bytes;
    bool playable;

    friend void PrintTo(const WaveHeaderCase& c, std::ostream* os) { *os << c.what; }
};

QByteArray WithFormatTag(int tag)
{
    QByteArray wave = Wave(10);
    wave[20] = char(tag);
    return wave;
}

// The wave with `chunk` put in before its format chunk, or before its samples.
QByteArray WithChunkFirst(const QByteArray& chunk) { return Wave(10).insert(12, chunk); }
QByteArray WithChunkBeforeData(const QByteArray& chunk)
{
    QByteArray wave = Wave(10);
    return wave.insert(wave.indexOf("data"), chunk);
}

class WaveHeaderTest : public testing::TestWithParam<WaveHeaderCase> {};

// Only a RIFF wave with a known sample format and a data chunk counts as playable.
TEST_P(WaveHeaderTest, PlayableWaveIsRecognisedByItsHeader)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    EXPECT_EQ(IsPlayableWave(path), GetParam().playable);
}

// Each verdict is what the real decoder does with the file: the playable
// ones end decoded or refused (see RealDecoderFinishesEveryWaveTakenForPlayable),
// the others would leave it waiting for data that never comes.
const WaveHeaderCase waveHeaderCases[] = {
    {"pcm", Wave(10), true},
    {"float", WithFormatTag(3), true},
    {"adpcm", WithFormatTag(2), false},
    {"no data chunk", Wave(10).left(36), false},
    {"not riff", QByteArray("RIFX") + Wave(10).mid(4), false},
    {"empty", QByteArray(), false},
    {"even chunk first", WithChunkFirst(Chunk("LIST", 4)), true},
    {"long chunk first", WithChunkFirst(Chunk("LIST", 10000)), true},
    {"even chunk before data", WithChunkBeforeData(Chunk("fact", 4)), true},
    {"odd chunk first", WithChunkFirst(Chunk("LIST", 3)), false},
    {"odd chunk before data", WithChunkBeforeData(Chunk("LIST", 3)), false},
    {"chunk past the end", WithChunkBeforeData(Chunk("LIST", 2, 0x7FFFFFF0u)), false},
    {"no samples", Wave(0), true},
    {"part of a sample at the end", WithDataSize(Wave(10) + "x", 21), false},
    {"odd number of 8-bit samples", WithDataSize(EightBit(Wave(10)) + "x", 21), true},
    {"bytes after the samples", Wave(10) + "trailing", true},
    {"header only", Wave(10).left(44), false},
    {"samples cut short", Wave(10).left(50), false},
    {"last sample byte missing", Wave(10).chopped(1), false},
    {"claims 4 GB of samples", WithDataSize(Wave(10), 0xFFFFFFF0u), false},
};

std::string CaseName(const testing::TestParamInfo<WaveHeaderCase>& info)
{
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Headers, WaveHeaderTest, testing::ValuesIn(waveHeaderCases), CaseName);

class RealDecoderTest : public WaveHeaderTest {};

// What the check takes for playable, the real decoder (QSoundEffect, with or
// without an audio output) finishes with: decoded or refused, never left
// loading. A sound left loading blocks every later sound's destruction, and
// with it the end of the program.
TEST_P(RealDecoderTest, RealDecoderFinishesEveryWaveTakenForPlayable)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    ASSERT_TRUE(IsPlayableWave(path));

    auto* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(path));
    const bool finished = QTest::qWaitFor(
        [effect] { return effect->status() == QSoundEffect::Ready || effect->status() == QSoundEffect::Error; },
        20'000);
    EXPECT_TRUE(finished) << "still " << int(effect->status());
    if (finished)
        delete effect;  // a sound left loading would block here
}

std::vector<WaveHeaderCase> PlayableCases()
{
    std::vector<WaveHeaderCase> playable;
    for (const WaveHeaderCase& c : waveHeaderCases)
        if (c.playable)
            playable.push_back(c);
    return playable;
}

INSTANTIATE_TEST_SUITE_P(Playable, RealDecoderTest, testing::ValuesIn(PlayableCases()), CaseName);

// The default tone is a short, audible wave, not silence.
TEST(DefaultToneWave, IsShortAudiblePcm)
{
    const QByteArray wave = DefaultToneWave();
    ASSERT_GT(wave.size(), 44);
    const auto* samples = reinterpret_cast<const qint16*>(wave.constData() + 44);
    const qsizetype count = (wave.size() - 44) / 2;
    int loudest = 0;
    for (qsizetype i = 0; i < count; ++i)
        loudest = std::max(loudest, std::abs(int(samples[i])));
    EXPECT_GT(loudest, 8000);
    EXPECT_LT(count, 22050);  // under a second at 22050 Hz
}

}  // namespace
