// The playfield view against the real game: what the window shows is what
// the game drew, frame after frame, with the game's own sprites.

#include "hra/hra.h"
#include "platform/gauge.h"
#include "platform/headless/headless_platform.h"
#include "platform/image.h"
#include "platform/qt/image_view.h"
#include "platform/rtl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Painted straight from the game's drawing, the view shows every frame
// exactly as the picture the game drew, in the window's own buffer format
// and in the screen's.
TEST(TImageViewGame, ShowsEveryFrameExactlyAsTheGameDrewIt)
{
    HeadlessPlatform platform;  // autofire on, no keys held: the game fires and enemies come
    const std::uint32_t savedSeed = RandSeed;
    RandSeed = 47;
    TImage image(500, 700);
    TGauge gauge;
    gauge.SetMaxValue(200);
    QWidget parent;
    TImageView view(image, &parent);
    Tgame game(image, false);

    int compared = 0;
    for (int tick = 0; tick < 1500; ++tick) {
        game.Tick(image, gauge);
        if (tick % 50 != 49)
            continue;
        ASSERT_GT(image.Canvas().PendingSteps(), 2u) << "the frame was carried out already";
        QImage buffer(500, 700, QImage::Format_ARGB32_Premultiplied);
        buffer.fill(Qt::red);
        view.render(&buffer);
        const QImage screen = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& picture = image.Picture();
        ASSERT_EQ(buffer.convertToFormat(QImage::Format_RGB32), picture) << "tick " << tick;
        ASSERT_EQ(screen, picture) << "tick " << tick;
        ++compared;
    }
    EXPECT_EQ(compared, 30);
    RandSeed = savedSeed;
}

}  // namespace
