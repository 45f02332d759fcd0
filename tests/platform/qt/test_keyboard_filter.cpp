#include "platform/qt/keyboard_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    int qtKey;
    int vk;
};

// The keys the game polls map to the Windows virtual-key codes it asks for.
TEST(VirtualKeyOf, GameKeysMapToTheirVirtualKeyCodes)
{
    const KeyCase cases[] = {
        {Qt::Key_Left, 37}, {Qt::Key_Up, 38},     {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
        {Qt::Key_Control, 17}, {Qt::Key_A, 65},   {Qt::Key_K, 75},     {Qt::Key_P, 80},
        {Qt::Key_S, 83},    {Qt::Key_Z, 90},      {Qt::Key_Return, 13}, {Qt::Key_F5, 0},
        {Qt::Key_Meta, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.qtKey);
        EXPECT_EQ(VirtualKeyOf(c.qtKey), c.vk);
    }
}

class KeyboardFilterTest : public testing::Test {
protected:
    void Send(QWidget& target, QEvent::Type type, int key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&target, &event);
    }

    QtKeyboard keyboard;
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QWidget* other = new QWidget(&window);
};

// A key is down from its press to its release, whichever widget receives them.
TEST_F(KeyboardFilterTest, KeyIsDownFromPressToRelease_AnyWidget)
{
    Send(*edit, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_TRUE(keyboard.IsKeyDown(VK_LEFT));
    EXPECT_FALSE(keyboard.IsKeyDown(VK_RIGHT));

    Send(*other, QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_FALSE(keyboard.IsKeyDown(VK_LEFT));
}

// Keys are independent: releasing one leaves another held.
TEST_F(KeyboardFilterTest, KeysAreHeldIndependently)
{
    Send(*edit, QEvent::KeyPress, Qt::Key_Control);
    Send(*edit, QEvent::KeyPress, Qt::Key_Up);
    Send(*edit, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_TRUE(keyboard.IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(keyboard.IsKeyDown(VK_UP));
}

// Auto-repeat sends release and press pairs while a key is held; they change nothing.
TEST_F(KeyboardFilterTest, AutoRepeatChangesNothing)
{
    Send(*edit, QEvent::KeyPress, Qt::Key_A);
    Send(*edit, QEvent::KeyRelease, Qt::Key_A, true);
    EXPECT_TRUE(keyboard.IsKeyDown('A'));
    Send(*edit, QEvent::KeyPress, Qt::Key_A, true);
    Send(*edit, QEvent::KeyRelease, Qt::Key_A);
    EXPECT_FALSE(keyboard.IsKeyDown('A'));

    Send(*edit, QEvent::KeyPress, Qt::Key_B, true);
    EXPECT_FALSE(keyboard.IsKeyDown('B'));
}

// Losing the focus lets go of every held key: its release would never reach us.
TEST_F(KeyboardFilterTest, DeactivationForgetsEveryKey)
{
    Send(*edit, QEvent::KeyPress, Qt::Key_K);
    Send(*edit, QEvent::KeyPress, Qt::Key_Down);

    keyboard.ApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(keyboard.IsKeyDown('K'));

    keyboard.ApplicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(keyboard.IsKeyDown('K'));
    EXPECT_FALSE(keyboard.IsKeyDown(VK_DOWN));
}

// The filter only watches: the focused edit still gets the letters typed into it.
TEST_F(KeyboardFilterTest, EventsStillReachTheirWidget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_TRUE(keyboard.IsKeyDown('X'));
}

// Codes outside the table are never down.
TEST_F(KeyboardFilterTest, UnknownCodesAreNeverDown)
{
    Send(*edit, QEvent::KeyPress, Qt::Key_F5);
    for (int vk : {0, -1, 255, 256, 1000})
        EXPECT_FALSE(keyboard.IsKeyDown(vk)) << vk;
}

}  // namespace
