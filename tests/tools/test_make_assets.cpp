#include "art.h"
#include "asset_names.h"
#include "make_assets.h"
#include "wav_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace make_assets;

const QRgb key = qRgb(255, 0, 255);
const QRgb scoreGreen = qRgb(8, 228, 143);

// One generated folder shared by the tests that only read it.
class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        QString error;
        ASSERT_TRUE(WriteAllAssets(folder->path(), &error)) << error.toStdString();
    }
    static void TearDownTestSuite() { folder.reset(); }

    static QString PathOf(const std::string& name) { return QDir(folder->path()).filePath(QString::fromStdString(name)); }
    static QImage Load(const std::string& name) { return QImage(PathOf(name)); }
    static QByteArray Bytes(const std::string& name)
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::unique_ptr<QTemporaryDir> folder;
};

std::unique_ptr<QTemporaryDir> GeneratedAssets::folder;

int CountNotKey(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != key;
    return count;
}

std::set<std::string> SplitList(const std::string& list)
{
    std::set<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// The generator writes exactly the files the build lists as its outputs.
TEST_F(GeneratedAssets, Files_FolderHoldsExactlyTheBuildsList)
{
    std::set<std::string> written;
    for (const QString& name : QDir(folder->path()).entryList(QDir::Files))
        written.insert(name.toStdString());
    EXPECT_EQ(written, SplitList(VEXOLAN_ASSET_FILES));
    const std::vector<std::string> named = AssetFileNames();
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), written);
}

// Every sprite and sound name the game loads or plays is among the files written.
TEST_F(GeneratedAssets, Files_EveryNameTheGameUsesIsWritten)
{
    std::vector<std::string> used{asset::background, asset::ship, asset::enemyShot, asset::playerShot,
                                  asset::heatShot, asset::slowheatShot};
    for (int kind = 1; kind <= 3; ++kind)
        used.push_back(asset::EnemySprite(kind));
    for (int digit = 0; digit <= 9; ++digit)
        used.push_back(asset::DigitSprite(digit));
    for (const char* sound : asset::startupSounds)
        used.push_back(sound);
    for (const std::string& name : used)
        EXPECT_TRUE(QFile::exists(PathOf(name))) << name;
}

// Two runs write the same bytes into every file.
TEST_F(GeneratedAssets, Files_SecondRunWritesIdenticalBytes)
{
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    QString error;
    ASSERT_TRUE(WriteAllAssets(again.path(), &error)) << error.toStdString();
    for (const std::string& name : AssetFileNames()) {
        QFile file(QDir(again.path()).filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(file.readAll() == Bytes(name)) << name;
    }
}

// A missing output folder is reported by name, not written around.
TEST(MakeAssets, Files_MissingFolderFailsNamingIt)
{
    QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath("absent");
    QString error;
    EXPECT_FALSE(WriteAllAssets(missing, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
}

// Ship sprites are 32 x 32 with the key colour in the lower-left pixel, the
// colour the game leaves out, and real art around it.
TEST_F(GeneratedAssets, Ships_Are32By32WithKeyInLowerLeftAndArt)
{
    const std::vector<std::string> ships{asset::ship, asset::EnemySprite(1), asset::EnemySprite(2),
                                         asset::EnemySprite(3)};
    std::vector<QImage> images;
    for (const std::string& name : ships) {
        const QImage image = Load(name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(32, 32)) << name;
        EXPECT_EQ(image.pixel(0, image.height() - 1), key) << name;
        EXPECT_GT(CountNotKey(image), 32 * 32 / 4) << name;
        EXPECT_LT(CountNotKey(image), 32 * 32) << name;
        images.push_back(image);
    }
    for (std::size_t a = 0; a < images.size(); ++a)
        for (std::size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << ships[a] << " and " << ships[b];
}

struct MeanColour {
    double red = 0, green = 0, blue = 0;
};

MeanColour MeanOfArt(const QImage& image)
{
    MeanColour mean;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == key)
                continue;
            mean.red += qRed(p);
            mean.green += qGreen(p);
            mean.blue += qBlue(p);
            ++count;
        }
    }
    if (count > 0) {
        mean.red /= count;
        mean.green /= count;
        mean.blue /= count;
    }
    return mean;
}

// Shots are small, keyed in the lower-left pixel and visible.
TEST_F(GeneratedAssets, Shots_AreSmallKeyedAndVisible)
{
    for (const char* name : {asset::enemyShot, asset::playerShot, asset::heatShot, asset::slowheatShot}) {
        const QImage image = Load(name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GE(image.width(), 3) << name;
        EXPECT_LE(image.width(), 12) << name;
        EXPECT_GE(image.height(), 3) << name;
        EXPECT_LE(image.height(), 16) << name;
        EXPECT_EQ(image.pixel(0, image.height() - 1), key) << name;
        EXPECT_GE(CountNotKey(image), 9) << name;
    }
}

// The player's straight shot is told from the enemy's by colour: blue
// against red.
TEST_F(GeneratedAssets, Shots_PlayerBoltIsBlueEnemyBoltIsRed)
{
    const MeanColour player = MeanOfArt(Load(asset::playerShot));
    const MeanColour enemy = MeanOfArt(Load(asset::enemyShot));
    EXPECT_GT(player.blue, player.red + 60);
    EXPECT_GT(enemy.red, enemy.blue + 60);
}

// The ten digits share one size, stand on RGB(255, 0, 255) and light the
// score's green, each in its own pattern.
TEST_F(GeneratedAssets, Digits_ShareOneSizeOnTheKeyInTheScoreGreen)
{
    std::vector<QImage> digits;
    std::vector<int> green(10, 0);
    for (int d = 0; d <= 9; ++d) {
        const QImage image = Load(asset::DigitSprite(d));
        ASSERT_FALSE(image.isNull()) << d;
        digits.push_back(image);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green[static_cast<std::size_t>(d)] += image.pixel(x, y) == scoreGreen;
        EXPECT_EQ(image.size(), digits[0].size()) << d;
        EXPECT_LT(CountNotKey(image), image.width() * image.height()) << d;
        EXPECT_GT(green[static_cast<std::size_t>(d)], 0) << d;
    }
    EXPECT_GT(green[8], green[1]);  // all seven segments against two
    for (int a = 0; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b)
            EXPECT_NE(digits[static_cast<std::size_t>(a)], digits[static_cast<std::size_t>(b)]) << a << " and " << b;
}

// The background fills the playfield and is a dark field with bright stars.
TEST_F(GeneratedAssets, Background_IsAPlayfieldSizedDarkStarField)
{
    const QImage image = Load(asset::background);
    ASSERT_EQ(image.size(), QSize(500, 700));
    double sum = 0;
    int bright = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int level = qGray(image.pixel(x, y));
            sum += level;
            bright += level > 180;
        }
    }
    EXPECT_LT(sum / (500.0 * 700.0), 40.0);
    EXPECT_GT(bright, 100);
}

// The field repeats every 700 rows: drawn two periods high, both halves are
// the picture the game loads, so its last row runs on into its first.
TEST(MakeAssets, Background_TilesVerticallyWithoutSeam)
{
    const QImage one = MakeBackground(1);
    const QImage two = MakeBackground(2);
    ASSERT_EQ(two.size(), QSize(500, 1400));
    EXPECT_EQ(two.copy(0, 0, 500, 700), one);
    EXPECT_EQ(two.copy(0, 700, 500, 700), one);
}

// The icons are the ship on a transparent background at 256 and 64 pixels.
TEST_F(GeneratedAssets, Icons_AreShipOnTransparentAtTwoSizes)
{
    for (auto [name, size] : {std::pair{icon, 256}, {smallIcon, 64}}) {
        const QImage image = Load(name).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size)) << name;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << name;
    }
}

struct Wave {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
    bool wellFormed = false;
};

std::uint32_t U32(const QByteArray& b, int at)
{
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8
           | static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Reads a RIFF/WAVE file chunk by chunk, as a player would.
Wave ParseWave(const QByteArray& bytes)
{
    Wave wave;
    if (bytes.size() < 12 || bytes.mid(0, 4) != "RIFF" || bytes.mid(8, 4) != "WAVE"
        || U32(bytes, 4) != static_cast<std::uint32_t>(bytes.size() - 8))
        return wave;
    bool haveFormat = false;
    for (int at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = static_cast<int>(U32(bytes, at + 4));
        const int body = at + 8;
        if (body + size > bytes.size())
            return wave;
        if (id == "fmt " && size >= 16) {
            wave.format = U16(bytes, body);
            wave.channels = U16(bytes, body + 2);
            wave.rate = U32(bytes, body + 4);
            wave.bits = U16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            for (int i = 0; i + 1 < size; i += 2)
                wave.samples.push_back(static_cast<std::int16_t>(U16(bytes, body + i)));
            wave.wellFormed = true;
        }
        at = body + size + (size & 1);
    }
    return wave;
}

class GeneratedSound : public GeneratedAssets, public ::testing::WithParamInterface<const char*> {};

// Each sound is 16-bit PCM mono, 0.1 to 0.6 s long, clearly audible, and
// starts and ends at silence so it never clicks.
TEST_P(GeneratedSound, Sound_IsShortAudiblePcmThatStartsAndEndsSilent)
{
    const Wave wave = ParseWave(Bytes(GetParam()));
    ASSERT_TRUE(wave.wellFormed);
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
    const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 0.6);
    int peak = 0;
    for (std::int16_t s : wave.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 3);
    ASSERT_GE(wave.samples.size(), 2U);
    EXPECT_LE(std::abs(wave.samples.front()), 300);
    EXPECT_LE(std::abs(wave.samples.back()), 300);
}

INSTANTIATE_TEST_SUITE_P(EverySound, GeneratedSound,
                         ::testing::Values(asset::heatLaunch, asset::slowheatLaunch, asset::heatHit,
                                           asset::slowheatHit, asset::simpleHit, asset::laser, asset::boltgun));

// The writer's header describes its samples: a known short signal reads back
// unchanged, negative values included.
TEST(MakeAssets, Wav_EncodedSamplesReadBack)
{
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768, 1234};
    const Wave wave = ParseWave(EncodeWav(samples, 22050));
    ASSERT_TRUE(wave.wellFormed);
    EXPECT_EQ(wave.rate, 22050U);
    EXPECT_EQ(wave.samples, samples);
}

}  // namespace
