#include "gamepad_menu.h"

#include "fighter.h"
#include "hra/hra.h"
#include "platform/services.h"
#include "platform/qt/controls.h"
#include "platform/qt/other_x_client.h"
#include "platform/qt/qt_platform.h"
#include "platform/sdl/virtual_pad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What one tick left behind.
struct TickSeen {
    std::int64_t frame;
    bool paused;
    bool hasPlayer;
    double x;
    double y;
    int playerShots;
    bool mute;
    bool active;  // the application, as the game asked
};

// The game as a player meets it: the window, its real services (the keyboard filter, the
// pads, the clock, the boxes) and its 10 ms timer in the real event loop on an X server,
// with virtual pads plugged in through SDL. Each tick is watched right after the window has
// run it; the pads are moved between ticks, as a player's would be.
class GamepadWindowTest : public testing::Test {
protected:
    GamepadWindowTest() : assets(QDir::currentPath()), previousDir(QDir::currentPath())
    {
        // The game's sprites and sounds, and a table that a score of 0 does not enter (no
        // upload, no box at the end of a game), in a folder of the test's own.
        for (const QString& name : QDir(assets).entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".bmp")) || name.endsWith(QLatin1String(".wav")) ||
                name.endsWith(QLatin1String(".waw")))
                QFile::copy(assets + QLatin1Char('/') + name, folder.filePath(name));
        }
        QFile table(folder.filePath(QStringLiteral("highscor.es")));
        if (table.open(QIODevice::WriteOnly))
            table.write(QByteArray("100 pilot\r\n").repeated(10));
        table.close();
        QDir::setCurrent(folder.path());

        form = std::make_unique<TForm1>();
        ConnectPadStart(platform.keys, *form);
        QObject::connect(form->Timer1, &QTimer::timeout, form.get(), [this] { Watch(); });
        form->show();
        form->activateWindow();
    }

    ~GamepadWindowTest() override
    {
        form.reset();
        QDir::setCurrent(previousDir);
    }

    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 10000));
        ASSERT_TRUE(pad.Attached());
    }

    void Watch()
    {
        if (afterTick)
            std::exchange(afterTick, nullptr)();
        if (!form->game)
            return;
        const Tgame& game = *form->game;
        TickSeen seen{game.frame, game.paused, false, 0, 0, 0, mute, ApplicationActive()};
        if (game.shipCount > 0 && game.ships[0]->isPlayer) {
            seen.hasPlayer = true;
            seen.x = game.ships[0]->x;
            seen.y = game.ships[0]->y;
        }
        for (int i = 0; i < game.shotCount; ++i)
            seen.playerShots += game.shots[static_cast<std::size_t>(i)]->side == 0 ? 1 : 0;
        ticks.push_back(seen);
    }

    // Lets `count` more ticks run and returns the index of the first of them.
    std::size_t Ticks(std::size_t count)
    {
        const std::size_t first = ticks.size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= first + count; }, 20000))
            << "only " << ticks.size() - first << " of " << count << " ticks ran";
        return first;
    }

    bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    bool InMenu() const { return !form->meno->isHidden(); }

    void StartGame()
    {
        form->SpeedButton1Click();
        Ticks(3);
    }

    const TickSeen& Last() const { return ticks.back(); }

    // The change of x from each tick to the next, over ticks [first, first + count).
    std::vector<double> Steps(std::size_t first, std::size_t count, double TickSeen::*coordinate = &TickSeen::x) const
    {
        std::vector<double> steps;
        for (std::size_t i = first; i < first + count && i < ticks.size(); ++i)
            steps.push_back(ticks[i].*coordinate - ticks[i - 1].*coordinate);
        return steps;
    }

    static std::vector<double> Each(std::size_t count, double step) { return std::vector<double>(count, step); }

    QString assets;
    QString previousDir;
    QTemporaryDir folder;
    QtPlatform platform;
    std::unique_ptr<TForm1> form;
    VirtualPad pad;
    std::vector<TickSeen> ticks;
    std::function<void()> afterTick;
};

// The left stick steers the ship 4 pixels a tick, left and right, from the first tick after it moved.
TEST_F(GamepadWindowTest, StickMovesTheShipLeftAndRight)
{
    StartGame();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    std::size_t first = Ticks(10);
    EXPECT_EQ(Steps(first, 10), Each(10, -4.0));

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    first = Ticks(10);
    EXPECT_EQ(Steps(first, 10), Each(10, 4.0));

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    first = Ticks(5);
    EXPECT_EQ(Steps(first, 5), Each(5, 0.0));
    EXPECT_EQ(Steps(first, 5, &TickSeen::y), Each(5, -4.0));
}

// Inside a quarter of the stick's travel the ship stands still; just past it, it moves.
TEST_F(GamepadWindowTest, TheDeadZoneHolds)
{
    StartGame();
    for (Sint16 inside : {8192, -8192, 5000}) {
        SCOPED_TRACE(inside);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, inside);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, inside);
        const std::size_t first = Ticks(10);
        EXPECT_EQ(Steps(first, 10), Each(10, 0.0));
        EXPECT_EQ(Steps(first, 10, &TickSeen::y), Each(10, 0.0));
    }
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 8193);
    const std::size_t first = Ticks(5);
    EXPECT_EQ(Steps(first, 5), Each(5, 4.0));
}

// X switches autofire off; then A fires at once and keeps firing while held, and so does
// the right trigger; let go, nothing more is fired.
TEST_F(GamepadWindowTest, AFiresAndXSwitchesAutofire)
{
    StartGame();
    pad.Press(SDL_CONTROLLER_BUTTON_X);
    Ticks(3);
    pad.Release(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(WaitFor([&] { return Last().playerShots == 0; })) << "autofire is still on";
    Ticks(30);
    EXPECT_EQ(Last().playerShots, 0);

    pad.Press(SDL_CONTROLLER_BUTTON_A);
    std::size_t first = Ticks(1);
    EXPECT_EQ(ticks[first].playerShots, 1) << "A did not fire at once";
    Ticks(30);
    EXPECT_EQ(Last().playerShots, 2) << "A held fires every 26 ticks";
    pad.Release(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(WaitFor([&] { return Last().playerShots == 0; }));
    Ticks(30);
    EXPECT_EQ(Last().playerShots, 0);

    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    first = Ticks(1);
    EXPECT_EQ(ticks[first].playerShots, 1) << "the right trigger did not fire";
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

// Start in a game pauses it once however long it is held; the next press resumes.
TEST_F(GamepadWindowTest, StartPausesAndResumesAGame)
{
    StartGame();
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    std::size_t first = Ticks(1);
    EXPECT_TRUE(ticks[first].paused);
    const std::int64_t frame = ticks[first].frame;
    Ticks(20);
    EXPECT_TRUE(Last().paused);
    EXPECT_EQ(Last().frame, frame);
    pad.Release(SDL_CONTROLLER_BUTTON_START);
    Ticks(3);
    EXPECT_TRUE(Last().paused);

    pad.Press(SDL_CONTROLLER_BUTTON_START);
    first = Ticks(5);
    EXPECT_FALSE(ticks[first].paused);
    EXPECT_GT(Last().frame, frame);
    pad.Release(SDL_CONTROLLER_BUTTON_START);
}

// Start in the menu starts a game, as Enter in the name edit does, and the game does not
// begin paused though Start is still held; after a game Start starts the next one.
TEST_F(GamepadWindowTest, StartInTheMenuStartsAGame)
{
    ASSERT_TRUE(InMenu());
    ASSERT_FALSE(form->game);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(WaitFor([&] { return form->game != nullptr; })) << "Start did not start a game";
    EXPECT_FALSE(InMenu());
    const std::size_t first = Ticks(20);
    EXPECT_FALSE(Last().paused);
    EXPECT_EQ(Last().frame - ticks[first].frame, 19);
    pad.Release(SDL_CONTROLLER_BUTTON_START);

    // Both shoulders end it; Start begins the next.
    pad.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    ASSERT_TRUE(WaitFor([&] { return InMenu(); }));
    pad.Release(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.Release(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Ticks(3);
    // The finished game runs on behind the menu until a new one replaces it.
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(WaitFor([&] { return !InMenu(); })) << "no second game";
    EXPECT_LT(form->game->frame, 5);
    pad.Release(SDL_CONTROLLER_BUTTON_START);
}

// One shoulder does nothing; both held together end the game at once and the menu comes back.
TEST_F(GamepadWindowTest, BothShouldersEndTheGame)
{
    StartGame();
    pad.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    Ticks(10);
    EXPECT_TRUE(Last().hasPlayer);
    EXPECT_FALSE(InMenu());
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    const std::size_t first = Ticks(1);
    EXPECT_FALSE(ticks[first].hasPlayer);
    EXPECT_TRUE(InMenu());
}

// Back switches the sound once per press.
TEST_F(GamepadWindowTest, BackSwitchesTheSound)
{
    StartGame();
    const bool before = Last().mute;
    pad.Press(SDL_CONTROLLER_BUTTON_BACK);
    Ticks(10);
    EXPECT_EQ(Last().mute, !before);
    pad.Release(SDL_CONTROLLER_BUTTON_BACK);
    Ticks(2);
    pad.Press(SDL_CONTROLLER_BUTTON_BACK);
    Ticks(2);
    EXPECT_EQ(Last().mute, before);
    pad.Release(SDL_CONTROLLER_BUTTON_BACK);
}

// A pad pulled out while it holds right: the ship stops in the very next tick.
TEST_F(GamepadWindowTest, PadPulledOutWhileHoldingRightStopsTheShipInTheNextTick)
{
    StartGame();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Ticks(5);
    ASSERT_EQ(Steps(ticks.size() - 3, 3), Each(3, 4.0));
    std::size_t pulledAfter = 0;
    afterTick = [&] {
        pulledAfter = ticks.size();  // the tick just run is recorded next, at this index
        pad.Detach();
    };
    ASSERT_TRUE(WaitFor([&] { return pulledAfter > 0 && ticks.size() >= pulledAfter + 6; }));
    EXPECT_EQ(Steps(pulledAfter + 1, 5), Each(5, 0.0));
    EXPECT_EQ(platform.keys.pads.Count(), 0);
}

// A pad plugged in during a game works at once, beside the one already there.
TEST_F(GamepadWindowTest, PadPluggedInDuringAGameWorks)
{
    StartGame();
    VirtualPad second;
    second.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Ticks(3);
    const std::size_t first = Ticks(5);
    EXPECT_EQ(Steps(first, 5), Each(5, -4.0));
    EXPECT_EQ(platform.keys.pads.Count(), 2);
    second.Release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
}

// Right held on the keyboard and on the pad is one right: 4 pixels a tick, not 8; and P on
// the keyboard with Start on the pad is one press: the game pauses once.
TEST_F(GamepadWindowTest, KeyboardAndPadHeldTogetherCountOnce)
{
    StartGame();
    QTest::keyPress(form.get(), Qt::Key_Right);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    std::size_t first = Ticks(5);
    EXPECT_EQ(Steps(first, 5), Each(5, 4.0));
    QTest::keyRelease(form.get(), Qt::Key_Right);
    first = Ticks(5);
    EXPECT_EQ(Steps(first, 5), Each(5, 4.0)) << "the pad alone still holds right";
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    QTest::keyPress(form.get(), Qt::Key_P);
    first = Ticks(3);
    EXPECT_TRUE(ticks[first].paused);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    Ticks(3);
    QTest::keyRelease(form.get(), Qt::Key_P);
    Ticks(3);
    EXPECT_TRUE(Last().paused) << "Start while P was held counted as a second press";
    pad.Release(SDL_CONTROLLER_BUTTON_START);
    Ticks(3);
    EXPECT_TRUE(Last().paused);
}

// With another program's window focused, the pad's arrows are ignored but its fire obeys
// Ctrl's rule and fires.
TEST_F(GamepadWindowTest, WithAnotherWindowFocusedOnlyTheFireCounts)
{
    OtherXClient other;
    StartGame();
    pad.Press(SDL_CONTROLLER_BUTTON_X);  // autofire off
    Ticks(3);
    pad.Release(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(WaitFor([&] { return Last().playerShots == 0; }));

    ASSERT_TRUE(other.TakeFocus());
    ASSERT_TRUE(WaitFor([&] { return !Last().active; })) << "the application stayed active";
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    pad.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    std::size_t first = Ticks(10);
    for (std::size_t i = first; i < first + 10; ++i)
        ASSERT_FALSE(ticks[i].active) << "the application was active again at tick " << i - first;
    EXPECT_EQ(Steps(first, 10), Each(10, 0.0));
    EXPECT_FALSE(Last().paused);
    ASSERT_TRUE(Last().hasPlayer) << "the ship was shot down meanwhile";
    pad.Press(SDL_CONTROLLER_BUTTON_A);
    first = Ticks(1);
    EXPECT_FALSE(ticks[first].active);
    EXPECT_EQ(ticks[first].playerShots, 1) << "the pad's fire did not fire while inactive";
}

// With another program's window focused, Start in the menu does nothing, not even once the
// focus is back while it is still held; a new press then starts a game.
TEST_F(GamepadWindowTest, WithAnotherWindowFocusedStartInTheMenuDoesNothing)
{
    OtherXClient other;
    ASSERT_TRUE(other.TakeFocus());
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(300);
    EXPECT_FALSE(form->game);
    ASSERT_TRUE(other.Focus(static_cast<xcb_window_t>(form->winId())));
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    QTest::qWait(300);
    EXPECT_FALSE(form->game) << "a press of Start made while inactive started a game";
    pad.Release(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(50);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(WaitFor([&] { return form->game != nullptr; }));
    pad.Release(SDL_CONTROLLER_BUTTON_START);
}

// Over an open message box Start is Enter on the box: it closes, and no game starts under it.
TEST_F(GamepadWindowTest, StartOverAnOpenBoxClosesIt)
{
    // The box runs its own event loop until it closes: the pad is worked from inside it.
    bool pressed = false;
    bool closedByTest = false;
    QTimer presser;
    presser.setInterval(20);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() && !pressed) {
            pressed = true;
            pad.Press(SDL_CONTROLLER_BUTTON_START);
        }
    });
    presser.start();
    QTimer::singleShot(10000, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            closedByTest = true;
            box->close();
        }
    });
    QTimer::singleShot(0, [] { ShowMessage("A box over the menu"); });
    ASSERT_TRUE(WaitFor([&] { return pressed && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_FALSE(closedByTest) << "Start left the box open";
    EXPECT_FALSE(form->game);
    EXPECT_TRUE(InMenu());
    pad.Release(SDL_CONTROLLER_BUTTON_START);
}

}  // namespace
