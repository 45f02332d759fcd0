#include "platform/bitmap.h"

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/image.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

constexpr QRgb magenta = 0xFFFF00FF;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb blue = 0xFF0000FF;

// Each test works in a fresh folder of its own, as the game works in the
// folder of its assets.
class BitmapFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }

    static void WriteSprite(const char* name, int width, int height, QRgb background, QRgb centre)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(background);
        image.setPixel(width / 2, height / 2, centre);
        ASSERT_TRUE(image.save(name, "BMP"));
    }

    static void WriteBytes(const char* name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static std::string LoadError(const char* name)
    {
        TBitmap bitmap;
        try {
            bitmap.LoadFromFile(name);
        } catch (const Exception& error) {
            return error.Message();
        }
        return "loaded";
    }

    QTemporaryDir folder;
    QString previous;
};

TEST_F(BitmapFiles, LoadsASpriteWithItsSize)
{
    // Sprites are read by plain name from the working folder.
    WriteSprite("ship.bmp", 32, 31, magenta, red);
    TBitmap bitmap;
    bitmap.LoadFromFile("ship.bmp");
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 31);
}

TEST_F(BitmapFiles, BadFilesRaiseTheirErrorsInsteadOfCrashing)
{
    // A missing file cannot be opened; garbage, a truncated bitmap and a
    // picture of another format are no valid bitmaps.
    WriteSprite("good.bmp", 32, 32, magenta, red);
    QFile good("good.bmp");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    WriteBytes("truncated.bmp", bytes.left(40));
    WriteBytes("header-only.bmp", bytes.left(14));
    WriteBytes("garbage.bmp", QByteArray(300, '\x5a'));
    WriteBytes("empty.bmp", {});
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(red);
    ASSERT_TRUE(png.save("png.bmp", "PNG"));
    QDir().mkdir("folder.bmp");

    EXPECT_EQ(LoadError("missing.bmp"), "Cannot open file missing.bmp");
    EXPECT_EQ(LoadError("folder.bmp"), "Cannot open file folder.bmp");
    for (const char* name : {"truncated.bmp", "header-only.bmp", "garbage.bmp", "empty.bmp", "png.bmp"})
        EXPECT_EQ(LoadError(name), "Bitmap image is not valid") << name;
}

TEST_F(BitmapFiles, AChangedFileIsLoadedAfresh)
{
    // Decoded pictures are reused only while the file is the same one.
    WriteSprite("shot.bmp", 4, 4, magenta, red);
    TBitmap first;
    first.LoadFromFile("shot.bmp");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile::remove("shot.bmp");
    WriteSprite("shot.bmp", 6, 10, magenta, red);
    TBitmap second;
    second.LoadFromFile("shot.bmp");
    EXPECT_EQ(second.Width(), 6);
    EXPECT_EQ(second.Height(), 10);
    QFile::remove("shot.bmp");
    EXPECT_EQ(LoadError("shot.bmp"), "Cannot open file shot.bmp");
}

TEST_F(BitmapFiles, TransparentColourIsTheLowerLeftPixelUnlessSet)
{
    // Ships and shots leave out the colour of their lower-left pixel; the
    // digits set theirs.
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(blue);
    image.setPixel(0, 2, red);
    ASSERT_TRUE(image.save("corner.bmp", "BMP"));
    TBitmap bitmap;
    bitmap.LoadFromFile("corner.bmp");
    EXPECT_EQ(bitmap.TransparentColor(), RGB(255, 0, 0));
    bitmap.SetTransparentColor(RGB(255, 0, 255));
    EXPECT_EQ(bitmap.TransparentColor(), RGB(255, 0, 255));
}

TEST_F(BitmapFiles, DrawLeavesOutTransparentPixelsAndClipsAtTheEdges)
{
    // A transparent sprite shows only its own pixels; an opaque one covers
    // its whole rectangle; neither writes outside the surface.
    WriteSprite("sprite.bmp", 5, 5, magenta, red);
    TBitmap sprite;
    sprite.LoadFromFile("sprite.bmp");
    TImage image(10, 10);
    image.Canvas().Target().fill(blue);

    sprite.SetTransparent(true);
    image.Canvas().Draw(1, 1, sprite);
    EXPECT_EQ(image.Picture().pixel(3, 3), red);
    EXPECT_EQ(image.Picture().pixel(1, 1), blue);

    sprite.SetTransparent(false);
    image.Canvas().Draw(7, -2, sprite);  // hangs over the top and right edges
    EXPECT_EQ(image.Picture().pixel(9, 0), red) << "the sprite's centre";
    EXPECT_EQ(image.Picture().pixel(8, 1), magenta) << "opaque: the key colour is drawn";
    EXPECT_EQ(image.Picture().pixel(6, 0), blue);
    EXPECT_EQ(image.Picture().pixel(7, 3), blue);

    image.Canvas().Draw(-100, 50, sprite);  // entirely outside
    image.Canvas().Draw(10, 0, sprite);
}

}  // namespace
