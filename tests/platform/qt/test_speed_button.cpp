/*
 * Checks how a flat speed button paints over a coloured parent at rest, under the pointer and
 * pressed, and that a press and release clicks once. The fixture places the button on a red,
 * auto-filled parent with a green caption. Picture grabs just the button's rectangle from the
 * parent, so the parent's background shows wherever the button paints nothing. Side reads one edge
 * of the outer one-pixel ring, and Interior drops that ring, so the edge and the caption can be
 * checked apart.
 */
#include "platform/qt/speed_button.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor red(200, 0, 0);
const QColor green(8, 228, 143);

// A flat button over a red background, as NEW GAME lies over the playfield.
class TSpeedButtonTest : public testing::Test {
protected:
    TSpeedButtonTest() : button(&parent)
    {
        parent.resize(300, 100);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, red);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        button.setGeometry(50, 30, 193, 33);
        button.setText(QStringLiteral("NEW GAME"));
        palette = button.palette();
        palette.setColor(QPalette::ButtonText, green);
        button.setPalette(palette);
        parent.show();
    }

    QImage Picture() { return parent.grab(button.geometry()).toImage().convertToFormat(QImage::Format_RGB32); }

    // The pixels of the outer ring, one side at a time.
    static std::vector<QRgb> Side(const QImage& picture, char side)
    {
        std::vector<QRgb> pixels;
        const int w = picture.width();
        const int h = picture.height();
        // Runs from 1 to length - 2, leaving out the corner pixels that two sides share.
        for (int i = 1; i < (side == 't' || side == 'b' ? w : h) - 1; ++i) {
            switch (side) {
            case 't': pixels.push_back(picture.pixel(i, 0)); break;
            case 'b': pixels.push_back(picture.pixel(i, h - 1)); break;
            case 'l': pixels.push_back(picture.pixel(0, i)); break;
            default: pixels.push_back(picture.pixel(w - 1, i)); break;
            }
        }
        return pixels;
    }

    static bool All(const std::vector<QRgb>& pixels, const QColor& colour)
    {
        // Only the RGB bits are compared, so the alpha byte of a grabbed pixel does not matter.
        return std::all_of(pixels.begin(), pixels.end(), [&](QRgb p) { return (p & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF); });
    }

    static QImage Interior(const QImage& picture) { return picture.copy(1, 1, picture.width() - 2, picture.height() - 2); }

    QWidget parent;
    TSpeedButton button;
};

// At rest only the caption is painted: the background shows everywhere else.
TEST_F(TSpeedButtonTest, AtRestOnlyTheCaptionOverTheBackground)
{
    const QImage picture = Picture();
    int background = 0;
    int caption = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = QColor::fromRgb(picture.pixel(x, y));
            // The caption's edges blend it into the background: every pixel
            // lies between the two colours.
            const double t = c.greenF() / green.greenF();
            const bool between = t <= 1.0 && std::abs(c.red() - (red.red() + t * (green.red() - red.red()))) <= 6
                && std::abs(c.blue() - t * green.blue()) <= 6;
            if (c == red)
                ++background;
            else if (between)
                ++caption;
        }
    }
    // No pixel may be anything but background or caption blend, so any panel or frame at rest
    // fails here.
    EXPECT_EQ(background + caption, picture.width() * picture.height());
    EXPECT_GT(caption, 200);
    EXPECT_GT(background, picture.width() * picture.height() / 2);
    for (char side : {'t', 'b', 'l', 'r'})
        EXPECT_TRUE(All(Side(picture, side), red)) << side;
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

// The pointer over it adds a thin raised edge and nothing else; pressed, the
// edge is sunken and the caption moves a pixel; the release clicks once.
TEST_F(TSpeedButtonTest, HoverRaisedEdgeOnly_PressSunkenEdge)
{
    const QImage rest = Picture();
    QTest::mouseMove(&button, button.rect().center());
    // The hover state comes through an event, so the test waits up to 2 s for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.underMouse(); }, 2000));
    const QImage hover = Picture();
    const QColor light = button.palette().color(QPalette::Light);
    const QColor dark = button.palette().color(QPalette::Dark);
    EXPECT_TRUE(All(Side(hover, 't'), light));
    EXPECT_TRUE(All(Side(hover, 'l'), light));
    EXPECT_TRUE(All(Side(hover, 'b'), dark));
    EXPECT_TRUE(All(Side(hover, 'r'), dark));
    EXPECT_EQ(Interior(hover), Interior(rest)) << "no panel behind the caption";

    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    const QImage pressed = Picture();
    EXPECT_TRUE(All(Side(pressed, 't'), dark));
    EXPECT_TRUE(All(Side(pressed, 'b'), light));
    EXPECT_NE(Interior(pressed), Interior(rest));
    // The interior is 191 × 31; comparing 189 × 29 of the pressed one at (1, 1) with the resting
    // one at (0, 0) proves the caption moved exactly one pixel right and down.
    EXPECT_EQ(Interior(pressed).copy(1, 1, 189, 29), Interior(rest).copy(0, 0, 189, 29));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
