#include "platform/gauge.h"
#include "platform/image.h"
#include "platform/qt/controls.h"
#include "platform/qt/gauge_view.h"
#include "platform/qt/image_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TColor green = RGB(8, 228, 143);
constexpr TColor darkGreen = RGB(6, 136, 86);

QRgb PixelAt(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

struct GaugeCase {
    int progress;
    int barWidth;
};

// The bar fills the share of the width the progress is of the range (0..200 on the window).
TEST(TGaugeView, BarWidthFollowsProgress)
{
    TGauge gauge;
    gauge.SetMaxValue(200);
    QWidget parent;
    TGaugeView view(gauge, &parent);
    view.setGeometry(0, 0, 500, 25);
    const GaugeCase cases[] = {{0, 0}, {1, 2}, {100, 250}, {199, 497}, {200, 500}, {250, 500}, {-30, 0}};
    for (const GaugeCase& c : cases) {
        gauge.SetProgress(c.progress);
        EXPECT_EQ(view.BarWidth(), c.barWidth) << c.progress;
    }
}

// The bar is drawn in the bar colour over the background colour, the same
// whether the gauge is enabled or not.
TEST(TGaugeView, PaintsBarOverBackground_SameColoursWhenDisabled)
{
    TGauge gauge;
    gauge.SetColors(green, darkGreen);
    gauge.SetMaxValue(200);
    gauge.SetProgress(100);
    QWidget parent;
    TGaugeView view(gauge, &parent);
    view.setGeometry(0, 0, 500, 25);

    EXPECT_EQ(PixelAt(view, 10, 12), qRgb(8, 228, 143));
    EXPECT_EQ(PixelAt(view, 400, 12), qRgb(6, 136, 86));

    gauge.SetEnabled(false);
    gauge.SetProgress(150);
    EXPECT_EQ(PixelAt(view, 10, 12), qRgb(8, 228, 143));
    EXPECT_EQ(PixelAt(view, 370, 12), qRgb(8, 228, 143));
    EXPECT_EQ(PixelAt(view, 400, 12), qRgb(6, 136, 86));
}

// The view shows the game's off-screen picture and repaints when the game asks.
TEST(TImageView, ShowsThePictureAfterRepaint)
{
    TImage image(50, 40);
    QWidget parent;
    TImageView view(image, &parent);
    EXPECT_EQ(view.size(), QSize(50, 40));

    image.Canvas().Target().setPixel(7, 9, qRgb(200, 10, 20));
    image.Repaint();
    EXPECT_EQ(PixelAt(view, 7, 9), qRgb(200, 10, 20));
}

// A view that is gone is no longer called when the image repaints.
TEST(TImageView, DestroyedViewIsForgotten)
{
    TImage image(10, 10);
    {
        QWidget parent;
        TImageView view(image, &parent);
    }
    image.Repaint();
    EXPECT_EQ(image.RepaintCount(), 1);
}

struct StaticTextCase {
    std::string text;
    QString shown;
};

// A lone carriage return breaks the line on screen; the text itself keeps it.
TEST(TStaticText, CarriageReturnShowsAsLineBreak)
{
    const StaticTextCase cases[] = {
        {"a\rb", "a\nb"}, {"a\r\nb", "a\nb"}, {"one line", "one line"}, {"\r\r", "\n\n"}, {"caf\xE9", "caf\u00E9"}};
    QWidget parent;
    TStaticText text(&parent);
    for (const StaticTextCase& c : cases) {
        text.SetText(c.text);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.text(), c.shown);
    }
}

class TLabeledEditTest : public testing::Test {
protected:
    TLabeledEditTest()
    {
        edit->setGeometry(160, 184, 193, 22);
        edit->EditLabel()->setText("Meno");
        edit->PlaceLabel();
        parent.show();
    }
    QWidget parent;
    TLabeledEdit* edit = new TLabeledEdit(&parent);
};

// The label sits 3 pixels above the edit, and follows it when it moves.
TEST_F(TLabeledEditTest, LabelSitsThreePixelsAbove)
{
    const QRect label = edit->EditLabel()->geometry();
    EXPECT_EQ(label.left(), 160);
    EXPECT_EQ(label.bottom() + 1 + TLabeledEdit::LabelSpacing, 184);

    edit->move(10, 100);
    EXPECT_EQ(edit->EditLabel()->x(), 10);
    EXPECT_EQ(edit->EditLabel()->geometry().bottom() + 1 + TLabeledEdit::LabelSpacing, 100);
}

// The label hides, shows, disables and enables together with the edit.
TEST_F(TLabeledEditTest, LabelFollowsVisibilityAndEnabledState)
{
    QLabel* label = edit->EditLabel();
    edit->hide();
    EXPECT_TRUE(label->isHidden());
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    edit->show();
    EXPECT_FALSE(label->isHidden());
    edit->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
}

// Each typed character reaches the key-press handler, Enter as a carriage return, and still goes into the edit.
TEST_F(TLabeledEditTest, TypedCharactersReachTheHandler)
{
    std::vector<char> typed;
    edit->onKeyPress = [&](char& key) { typed.push_back(key); };
    edit->SetText("");
    for (const auto& [key, text] : {std::pair{Qt::Key_Q, "q"}, std::pair{Qt::Key_Return, "\r"}}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(edit, &event);
    }
    EXPECT_EQ(typed, (std::vector<char>{'q', '\r'}));
    EXPECT_EQ(edit->Text(), "q");
}

// A negative height is the character height in pixels; a positive one the cell the line must fit.
TEST(FontOfHeight, NegativeIsCharacterHeight_PositiveIsCellHeight)
{
    EXPECT_EQ(FontOfHeight({"Courier New"}, -11).pixelSize(), 11);
    const QFont cell = FontOfHeight({"SF Distant Galaxy"}, 31);
    EXPECT_LE(QFontMetrics(cell).height(), 31);
    EXPECT_LE(cell.pixelSize(), 31);
    EXPECT_GT(cell.pixelSize(), 15);
}

// A long text set into a narrow edit shows from its first character, not its last.
TEST(SetEditText, ShowsTheTextFromItsBeginning)
{
    QWidget parent;
    QLineEdit edit(&parent);
    edit.setGeometry(0, 0, 33, 21);
    SetEditText(edit, "9.68421052631579");
    EXPECT_EQ(edit.text(), "9.68421052631579");
    EXPECT_EQ(edit.cursorPosition(), 0);

    // The same text again, after the cursor went to the end: back to the beginning.
    edit.end(false);
    SetEditText(edit, "9.68421052631579");
    EXPECT_EQ(edit.text(), "9.68421052631579");
    EXPECT_EQ(edit.cursorPosition(), 0);
    SetEditText(edit, "10");
    EXPECT_EQ(edit.text(), "10");
}

}  // namespace
