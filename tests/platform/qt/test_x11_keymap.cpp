#include "platform/qt/x11_keymap.h"

#include "platform/qt/keyboard_filter.h"
#include "platform/services.h"
#include "platform/qt/other_x_client.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>

namespace {

struct KeysymCase {
    std::uint32_t keysym;
    int vk;
};

// The keys the game polls come out of the X server's symbols with the codes the game asks for.
TEST(VirtualKeyOfKeysym, GameKeysMapToTheirVirtualKeyCodes)
{
    const KeysymCase cases[] = {
        {0xff51, VK_LEFT},    {0xff52, VK_UP},   {0xff53, VK_RIGHT}, {0xff54, VK_DOWN},  // arrows
        {0xff96, VK_LEFT},    {0xff99, VK_DOWN},                                         // keypad arrows
        {0xffe3, VK_CONTROL}, {0xffe4, VK_CONTROL},                                      // both Ctrl keys
        {'a', 'A'},           {'k', 'K'},        {'p', 'P'},         {'s', 'S'},   {'z', 'Z'},
        {'A', 'A'},           {'0', '0'},        {'9', '9'},         {0xff0d, 13}, {' ', 32},
        {0xffbe, 0},  // F1
        {0xffeb, 0},  // Super
        {0x1a9, 0},   // a letter outside Latin-1
        {0, 0},
    };
    for (const KeysymCase& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk);
    }
}

// Holds and lets go of keys through XTEST, as a keyboard would.
void Xdotool(std::initializer_list<const char*> arguments)
{
    QStringList list;
    for (const char* argument : arguments)
        list << QString::fromLatin1(argument);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), list), 0);
}

std::bitset<256> Keys(std::initializer_list<int> vks)
{
    std::bitset<256> keys;
    for (int vk : vks)
        keys.set(static_cast<std::size_t>(vk));
    return keys;
}

class X11KeymapTest : public testing::Test {
protected:
    ~X11KeymapTest() override
    {
        Xdotool({"keyup", "ctrl", "p", "Left", "k"});
        xcb_disconnect(connection);
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
};

// The server's held keys are read whichever window has the focus, and only while held.
TEST_F(X11KeymapTest, HeldKeysAreThoseTheServerHasDown)
{
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    X11Keymap keymap(connection);
    EXPECT_EQ(keymap.HeldKeys(), Keys({}));
    Xdotool({"keydown", "ctrl", "p", "Left"});
    EXPECT_EQ(keymap.HeldKeys(), Keys({VK_CONTROL, 'P', VK_LEFT}));
    Xdotool({"keyup", "p"});
    EXPECT_EQ(keymap.HeldKeys(), Keys({VK_CONTROL, VK_LEFT}));
    Xdotool({"keyup", "ctrl", "Left"});
    EXPECT_EQ(keymap.HeldKeys(), Keys({}));
}

// A key is named by the layout in force: after the P and K keys swap places, reading the
// layout again names the key by its new symbol.
TEST_F(X11KeymapTest, ReadLayoutFollowsAChangedLayout)
{
    X11Keymap keymap(connection);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xmodmap"),
                                {QStringLiteral("-e"), QStringLiteral("keycode 33 = k"), QStringLiteral("-e"),
                                 QStringLiteral("keycode 45 = p")}),
              0);
    Xdotool({"keydown", "k"});  // now on the key that was P
    const std::bitset<256> before = keymap.HeldKeys();
    keymap.ReadLayout();
    const std::bitset<256> after = keymap.HeldKeys();
    Xdotool({"keyup", "k"});
    QProcess::execute(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("keycode 33 = p"),
                                                  QStringLiteral("-e"), QStringLiteral("keycode 45 = k")});
    EXPECT_EQ(before, Keys({'P'}));
    EXPECT_EQ(after, Keys({'K'}));
}

// The keyboard filter in a real window on the X server, another client's window taking the
// focus and giving it back.
class ServerKeyboardTest : public testing::Test {
protected:
    ServerKeyboardTest()
    {
        window.resize(200, 100);
        window.show();
        window.activateWindow();
    }

    ~ServerKeyboardTest() override { Xdotool({"keyup", "ctrl", "p", "Right"}); }

    static bool Active() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

    void Deactivate()
    {
        ASSERT_TRUE(other.TakeFocus());
        ASSERT_TRUE(QTest::qWaitFor([] { return !Active(); }, 10000)) << "still active";
    }

    void Activate()
    {
        ASSERT_TRUE(other.Focus(static_cast<xcb_window_t>(window.winId())));
        ASSERT_TRUE(QTest::qWaitFor(Active, 10000)) << "not active again";
    }

    QtKeyboard keyboard;
    QWidget window;
    OtherXClient other;
};

TEST_F(ServerKeyboardTest, AsksTheServer)
{
    ASSERT_TRUE(other.Connected());
    EXPECT_TRUE(keyboard.AsksServer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// With the application inactive, Ctrl is down exactly while the server has it down.
TEST_F(ServerKeyboardTest, CtrlIsReadFromTheServerWhileInactive)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Deactivate();
    EXPECT_FALSE(keyboard.IsKeyDown(VK_CONTROL));
    Xdotool({"keydown", "ctrl"});
    QTest::qWait(5);
    EXPECT_TRUE(keyboard.IsKeyDown(VK_CONTROL));
    Xdotool({"keyup", "ctrl"});
    QTest::qWait(5);
    EXPECT_FALSE(keyboard.IsKeyDown(VK_CONTROL));
}

// A key pressed while another window had the focus and still held is down the moment the
// application is active again, though no event of it ever reached the window.
TEST_F(ServerKeyboardTest, KeyHeldAcrossActivationIsDownAtOnce)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Deactivate();
    Xdotool({"keydown", "p"});
    Activate();
    EXPECT_TRUE(keyboard.IsKeyDown('P'));
    Xdotool({"keyup", "p"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return !keyboard.IsKeyDown('P'); }, 5000)) << "P stayed down";
}

// A key held when the focus went and let go before it came back is up on return.
TEST_F(ServerKeyboardTest, KeyLetGoWhileInactiveIsUpOnReturn)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Xdotool({"keydown", "Right"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return keyboard.IsKeyDown(VK_RIGHT); }, 5000));
    Deactivate();
    Xdotool({"keyup", "Right"});
    Activate();
    EXPECT_FALSE(keyboard.IsKeyDown(VK_RIGHT));
}

}  // namespace
