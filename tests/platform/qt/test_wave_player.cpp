#include "platform/qt/wave_player.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What happened to the voices the player asked for, in order.
struct VoiceLog {
    std::vector<std::string> events;
};

class FakeVoice : public WaveVoice {
public:
    FakeVoice(VoiceLog& log, QString name) : log(log), name(std::move(name)) {}

    bool Ready() const override { return ready; }
    bool Broken() const override { return broken; }
    void Start() override { log.events.push_back("start " + name.toStdString()); }
    void Stop() override { log.events.push_back("stop " + name.toStdString()); }

    bool ready = true;
    bool broken = false;

private:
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

// Without an audio output nothing is decoded, nothing plays, and the call says so.
TEST_F(WavePlayerTest, NoAudioOutput_PlaysNothing)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(false, Factory());
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC));
    EXPECT_FALSE(player.Play("missing.wav", SND_ASYNC));
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(log.events.empty());
}

// A file is decoded once and its voice reused for every later play.
TEST_F(WavePlayerTest, FileIsDecodedOnceAndKept)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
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

    Write("heat.wav", Wave(100), first.addSecs(60));  // same size, new time
    ASSERT_TRUE(player.Play("heat.wav", SND_ASYNC));
    Write("heat.wav", Wave(200), first.addSecs(60));  // same time, new size
    ASSERT_TRUE(player.Play("heat.wav", SND_ASYNC));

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
    player.Play("heat.wav", SND_ASYNC);
    player.Play("laser.wav", SND_ASYNC);
    player.Play("laser.wav", SND_ASYNC);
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

    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], player.DefaultTonePath());
    EXPECT_TRUE(IsPlayableWave(player.DefaultTonePath()));
    EXPECT_EQ(log.events, std::vector<std::string>{"start default.wav"});
}

INSTANTIATE_TEST_SUITE_P(Files, WavePlayerDefaultTest,
                         testing::Values(DefaultCase{"missing", {}}, DefaultCase{"garbage", QByteArray("not a wave at all")},
                                         DefaultCase{"truncated", Wave(100).left(30)}));

// The default tone is made once and shared by every file that needs it.
TEST_F(WavePlayerTest, DefaultToneIsMadeOnce)
{
    WavePlayer player(true, Factory());
    player.Play("a.wav", SND_ASYNC);
    player.Play("b.wav", SND_ASYNC);
    EXPECT_EQ(created.size(), 1u);
}

// A file the decoder rejects later sounds the default tone from then on.
TEST_F(WavePlayerTest, FileTheDecoderRejectsSoundsTheDefaultTone)
{
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Preload("heat.wav");
    ASSERT_EQ(voices.size(), 1u);
    voices[0]->broken = true;

    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC));
    EXPECT_EQ(log.events, std::vector<std::string>{"start default.wav"});
}

// SND_NODEFAULT keeps the default tone away: a missing file plays nothing.
TEST_F(WavePlayerTest, NoDefaultFlag_MissingFilePlaysNothing)
{
    WavePlayer player(true, Factory());
    EXPECT_FALSE(player.Play("missing.wav", SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(log.events.empty());
}

// A sound not decoded yet: a game sound (no-wait) is dropped and the playing
// one goes on; a start-up sound is started to sound once decoded.
TEST_F(WavePlayerTest, NotYetDecoded_NoWaitGivesUp)
{
    Write("laser.wav", Wave(100));
    Write("heat.wav", Wave(100));
    WavePlayer player(true, Factory());
    player.Play("laser.wav", SND_ASYNC);

    readyOnCreation = false;
    EXPECT_FALSE(player.Play("heat.wav", SND_ASYNC | SND_NOWAIT));
    EXPECT_EQ(log.events, std::vector<std::string>{"start laser.wav"});

    EXPECT_TRUE(player.Play("heat.wav", SND_ASYNC));
    EXPECT_EQ(log.events, (std::vector<std::string>{"start laser.wav", "stop laser.wav", "start heat.wav"}));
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

QByteArray WithExtraChunkFirst()
{
    // A "LIST" chunk of odd length (padded) before the format chunk.
    QByteArray wave = Wave(10);
    QByteArray list("LIST");
    list.append(char(3)).append(3, '\0').append("abc").append('\0');
    wave.insert(12, list);
    return wave;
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

INSTANTIATE_TEST_SUITE_P(
    Headers, WaveHeaderTest,
    testing::Values(WaveHeaderCase{"pcm", Wave(10), true}, WaveHeaderCase{"extra chunk", WithExtraChunkFirst(), true},
                    WaveHeaderCase{"float", WithFormatTag(3), true}, WaveHeaderCase{"adpcm", WithFormatTag(2), false},
                    WaveHeaderCase{"no data chunk", Wave(10).left(36), false},
                    WaveHeaderCase{"not riff", QByteArray("RIFX") + Wave(10).mid(4), false},
                    WaveHeaderCase{"empty", QByteArray(), false}),
    [](const testing::TestParamInfo<WaveHeaderCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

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
