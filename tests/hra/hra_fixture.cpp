/*
 * Sets up the files and state that the game tests share. SpriteFolder writes the sprites as BMP
 * files into a temporary directory and makes it the working directory until the folder is
 * destroyed. Write, WriteInvalid and Remove let a test replace or delete single files afterwards.
 * SeedBefore runs the generator's step backwards, and HraTest clears the world's flags and puts
 * RandSeed back when the test ends.
 */
#include "hra_fixture.h"

#include "platform/rtl.h"

#include <QDir>
#include <QFile>
#include <QImage>

SpriteFolder::SpriteFolder() : previous(QDir::currentPath())
{
    EXPECT_TRUE(dir.isValid());
    // Sprites are loaded by bare names such as enemy2.bmp, so they must be found relative to this
    // folder.
    QDir::setCurrent(dir.path());
    Write("ship.bmp", 32, 32, sprite_colour::ship);
    for (int kind = 1; kind <= 3; ++kind)
        Write("enemy" + std::to_string(kind) + ".bmp", 32, 32, sprite_colour::enemy);
    for (int d = 0; d < 10; ++d)
        Write(std::to_string(d) + ".bmp", 5, 7, sprite_colour::Digit(d));
    Write("simple.bmp", 3, 5, sprite_colour::shot);
    Write("simple2.bmp", 5, 3, sprite_colour::shot);
    Write("slowheat.bmp", 7, 7, sprite_colour::shot);
    Write("heat.bmp", 9, 9, sprite_colour::shot);

    QImage background(500, 700, QImage::Format_RGB32);
    for (int row = 0; row < background.height(); ++row)
        for (int column = 0; column < background.width(); ++column)
            background.setPixelColor(column, row, sprite_colour::BackgroundRow(row));
    EXPECT_TRUE(background.save(dir.filePath("background.bmp"), "BMP"));
}

SpriteFolder::~SpriteFolder()
{
    QDir::setCurrent(previous);
}

void SpriteFolder::Write(const std::string& name, int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, height - 1, Qt::black);
    const QString path = dir.filePath(QString::fromStdString(name));
    // Removing first means a failed save leaves no stale sprite behind.
    QFile::remove(path);
    EXPECT_TRUE(image.save(path, "BMP")) << name;
}

void SpriteFolder::WriteInvalid(const std::string& name)
{
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no bitmap");
}

void SpriteFolder::Remove(const std::string& name)
{
    QFile::remove(dir.filePath(QString::fromStdString(name)));
}

std::uint32_t SeedBefore(std::uint32_t next)
{
    // 134775813 is odd, so it has an inverse modulo 2^32 (Newton's iteration).
    std::uint32_t inverse = 134775813u;
    // An odd number is its own inverse mod 8, and each step doubles the correct low bits: 3, 6,
    // 12, 24, 48 is at least 32.
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 134775813u * inverse;
    // Solves next = seed x 134775813 + 1, so SeedBefore(1) is 0.
    return (next - 1u) * inverse;
}

// The seed is captured before any test body runs, so tests can overwrite it freely.
HraTest::HraTest() : savedSeed(RandSeed)
{
    mute = false;
    badSprite = false;
    keyLatch.fill(false);
}

HraTest::~HraTest()
{
    RandSeed = savedSeed;
}
