#include "platform/canvas.h"

#include "platform/bitmap.h"
#include "platform/image.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int width = 40;
constexpr int height = 30;
constexpr QRgb blue = 0xFF0000FF;

// One Draw: which sprite, where, and whether it is drawn transparent.
struct DrawStep {
    const char* sprite;
    int left;
    int top;
    bool transparent;
};

struct CanvasCase {
    const char* what;
    std::vector<DrawStep> draws;
    std::size_t pendingAtMost;  // the steps still kept after the draws

    friend void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.what; }
};

// Sprites whose every pixel differs from its neighbours', so that a pixel
// put one place off shows; the lower-left pixel is the transparent colour
// and comes back in a few other places.
void WriteSprite(const char* name, int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 11 + seed * 3) % 256, (x * y + seed) % 256));
    const QRgb key = image.pixel(0, h - 1);
    for (int i = 0; i < w * h; i += 5)
        image.setPixel(i % w, i / w, key);
    ASSERT_TRUE(image.save(name, "BMP"));
}

class CanvasFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        WriteSprite("band.bmp", width, 20, 1);
        WriteSprite("wide.bmp", width + 20, height + 10, 2);
        WriteSprite("sprite.bmp", 7, 5, 3);
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir folder;
    QString previous;
};

class CanvasTest : public CanvasFiles, public testing::WithParamInterface<CanvasCase> {};

// What the canvas paints from its kept steps is, pixel for pixel, the picture
// the steps make when carried out; the steps a later opaque cover hides are
// not kept.
TEST_P(CanvasTest, PaintedStepsEqualThePictureTheyMake)
{
    TImage image(width, height);
    image.Canvas().Target().fill(blue);
    std::vector<TBitmap> bitmaps(GetParam().draws.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const DrawStep& draw = GetParam().draws[i];
        bitmaps[i].LoadFromFile(draw.sprite);
        bitmaps[i].SetTransparent(draw.transparent);
        image.Canvas().Draw(draw.left, draw.top, bitmaps[i]);
    }
    EXPECT_LE(image.Canvas().PendingSteps(), GetParam().pendingAtMost);

    // Painted as the window paints, in whole and in two halves, over
    // whatever its buffer held before.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage whole(width, height, format);
        whole.fill(Qt::green);
        QImage halves = whole;
        {
            QPainter painter(&whole);
            image.Canvas().PaintOn(painter, QRect(0, 0, width, height));
        }
        {
            QPainter painter(&halves);
            image.Canvas().PaintOn(painter, QRect(0, 0, width, 13));
            image.Canvas().PaintOn(painter, QRect(0, 13, width, height - 13));
        }
        const QImage picture = image.Canvas().Target().copy();
        EXPECT_EQ(whole.convertToFormat(QImage::Format_RGB32), picture) << format;
        EXPECT_EQ(halves.convertToFormat(QImage::Format_RGB32), picture) << format;
        EXPECT_EQ(image.Canvas().PendingSteps(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CanvasTest,
    testing::Values(
        CanvasCase{"nothing drawn", {}, 0},
        CanvasCase{"transparent sprite", {{"sprite.bmp", 3, 4, true}}, 1},
        CanvasCase{"opaque sprite over the edges", {{"sprite.bmp", width - 3, -2, false}}, 1},
        CanvasCase{"transparent over the edges", {{"sprite.bmp", -3, height - 2, true}}, 1},
        CanvasCase{"outside", {{"sprite.bmp", width, 0, false}, {"sprite.bmp", -7, 0, true}}, 0},
        CanvasCase{"one cover hides all before it",
                   {{"sprite.bmp", 3, 4, true}, {"wide.bmp", -5, -5, false}, {"sprite.bmp", 20, 20, true}},
                   2},
        CanvasCase{"two bands that meet hide all before them",
                   {{"sprite.bmp", 3, 4, false},
                    {"band.bmp", 0, 12, false},
                    {"band.bmp", 0, -8, false},
                    {"sprite.bmp", 30, 8, true}},
                   3},
        CanvasCase{"two bands with a gap leave the picture showing",
                   {{"sprite.bmp", 3, 12, false}, {"band.bmp", 0, 15, false}, {"band.bmp", 0, -10, false}},
                   3},
        CanvasCase{"a narrow band covers nothing whole",
                   {{"sprite.bmp", 3, 12, true}, {"band.bmp", 1, 10, false}, {"band.bmp", 1, -10, false}},
                   3},
        CanvasCase{"transparent bands cover nothing",
                   {{"sprite.bmp", 3, 12, false}, {"band.bmp", 0, 10, true}, {"band.bmp", 0, -10, true}},
                   3}),
    [](const testing::TestParamInfo<CanvasCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// A background scrolled anew every frame keeps the list of steps short,
// however many frames are drawn and never shown.
TEST_F(CanvasFiles, ScrollingBackgroundKeepsTheStepsFew)
{
    TImage image(width, height);
    TBitmap band, sprite;
    band.LoadFromFile("band.bmp");
    WriteSprite("field.bmp", width, height, 4);
    TBitmap field;
    field.LoadFromFile("field.bmp");
    sprite.LoadFromFile("sprite.bmp");
    sprite.SetTransparent(true);
    for (int frame = 0; frame < 1000; ++frame) {
        const int r = frame % height;
        image.Canvas().Draw(0, r, field);
        image.Canvas().Draw(0, r - height, field);
        for (int i = 0; i < 10; ++i)
            image.Canvas().Draw(i * 3, i * 2, sprite);
    }
    EXPECT_EQ(image.Canvas().PendingSteps(), 12u);
}

// A picture nothing was drawn on yet is black, painted or read.
TEST(Canvas, UntouchedPictureIsBlack)
{
    TImage image(width, height);
    QImage painted(width, height, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::green);
    {
        QPainter painter(&painted);
        image.Canvas().PaintOn(painter, QRect(0, 0, width, height));
    }
    QImage black(width, height, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), black);
    EXPECT_EQ(image.Picture(), black);
    EXPECT_EQ(image.Width(), width);
    EXPECT_EQ(image.Height(), height);
}

}  // namespace
