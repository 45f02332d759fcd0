// The window under its message boxes, in the real Qt event loop: the real
// 10 ms timer, real modal QMessageBoxes, the real clock and the real score
// upload. Only the keys are scripted. Nothing here calls the timer's handler
// itself: the boxes are watched and closed from inside their own event loops.

#include "fighter.h"

#include "hra/hra.h"
#include "platform/headless/recording_sound_player.h"
#include "platform/headless/scripted_keyboard.h"
#include "platform/qt/controls.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/monotonic_clock.h"
#include "platform/qt/speed_button.h"
#include "platform/rtl.h"
#include "window_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace {

using window_test::ReadTable;
using window_test::WriteSprites;
using window_test::WriteTable;

// Nine good entries and a last one any score beats.
QByteArray TableEndingBelowZero()
{
    QByteArray table;
    for (int i = 0; i < 9; ++i)
        table += QByteArray::number(900 - 100 * i) + " pilot" + QByteArray::number(i + 1) + "\r\n";
    return table + "-5 last\r\n";
}

// What the window shows and counts at one moment.
struct Snapshot {
    std::int64_t gameFrame = -1;  // -1: no game
    std::int64_t frameCount = 0;
    std::int64_t frameTimeSum = 0;
    std::string highscore;
    bool menuShown = false;
};

// Watches for the message boxes the application opens, from inside their
// own event loops, and closes each with OK once `readyToClose` says so,
// innermost first. What the window showed when each box opened and right
// before it was closed is kept.
class BoxWatcher {
public:
    struct Seen {
        QPointer<QMessageBox> box;
        QString title;
        QString text;
        QMessageBox::Icon icon;
        Snapshot opened;
        Snapshot closing;
        QElapsedTimer open;
        bool closed = false;
    };

    explicit BoxWatcher(std::function<Snapshot()> snapshot) : snapshot(std::move(snapshot))
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { Look(); });
        poll.start();
    }

    // When the box that is open may be closed; by default after 500 ms.
    std::function<bool(const Seen&)> readyToClose = [](const Seen& seen) { return seen.open.elapsed() >= 500; };
    // Called once as each box opens, with its index.
    std::function<void(std::size_t)> onOpen;

    std::deque<Seen> seen;

    bool AllClosed() const
    {
        for (const Seen& s : seen)
            if (!s.closed)
                return false;
        return true;
    }

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        Seen* current = nullptr;
        for (Seen& s : seen)
            if (s.box == box && !s.closed)
                current = &s;
        if (!current) {
            seen.push_back({box, box->windowTitle(), box->text(), box->icon(), snapshot(), {}, {}, false});
            seen.back().open.start();
            if (onOpen)
                onOpen(seen.size() - 1);
            return;
        }
        if (readyToClose(*current)) {
            current->closing = snapshot();
            current->closed = true;
            box->accept();
        }
    }

    std::function<Snapshot()> snapshot;
    QTimer poll;
};

class BoxesTest : public testing::Test {
protected:
    BoxesTest()
        : previousConfig(qgetenv("XDG_CONFIG_HOME")),
          scope({&keyboard, &clock, &sound, &boxes}),
          watcher([this] { return Now(); })
    {
        // No upload settings: a score that enters the table gets the upload's error box.
        qputenv("XDG_CONFIG_HOME", (folder.Path() + "/config").toLocal8Bit());
        SetDecimalSeparator('.');
    }

    ~BoxesTest() override
    {
        form.reset();
        qputenv("XDG_CONFIG_HOME", previousConfig);
    }

    TForm1& OpenAndStart(const QByteArray& table = TableEndingBelowZero())
    {
        WriteSprites();
        WriteTable(table);
        form = std::make_unique<TForm1>();
        form->show();
        QTest::mouseClick(form->Start, Qt::LeftButton);
        EXPECT_NE(form->game, nullptr);
        return *form;
    }

    // Lets the game run in the event loop for this long.
    static void Run(int milliseconds) { QTest::qWait(milliseconds); }

    // Runs the event loop until `done` holds; false after `seconds`.
    static bool RunUntil(const std::function<bool()>& done, int seconds = 20)
    {
        return QTest::qWaitFor(done, seconds * 1000);
    }

    Snapshot Now() const
    {
        Snapshot s;
        if (!form)
            return s;
        s.gameFrame = form->game ? form->game->frame : -1;
        s.frameCount = form->frameCount;
        s.frameTimeSum = form->frameTimeSum;
        s.highscore = form->Highscore->Text();
        s.menuShown = !form->Start->isHidden();
        return s;
    }

    // As if the game had run ten seconds at 10 ms a frame: a short game's
    // slow frames on a busy machine must not bring the MPF message where
    // the upload is meant.
    void MakeFramesSteady()
    {
        form->frameCount = 1000;
        form->frameTimeSum = 10000;
    }

    // Ends the game with K and runs until every box it brings is closed and the table is rebuilt.
    void EndWithK()
    {
        keyboard.Press('K');
        ASSERT_TRUE(RunUntil([&] { return Now().menuShown; }));
        keyboard.Release('K');
        ASSERT_TRUE(RunUntil([&] { return !watcher.seen.empty() && watcher.AllClosed(); }));
    }

    window_test::WorkingFolder folder;
    QByteArray previousConfig;
    ScriptedKeyboard keyboard;
    MonotonicClock clock;
    RecordingSoundPlayer sound;
    QtMessageBoxes boxes;
    ScopedPlatform scope;
    BoxWatcher watcher;
    std::unique_ptr<TForm1> form;
};

// Frames stepped while a box was open, and whether each was counted.
void ExpectFullStepsUnderTheBox(const BoxWatcher::Seen& seen)
{
    const std::int64_t steps = seen.closing.gameFrame - seen.opened.gameFrame;
    // 500 ms at 10 ms a frame, with room for a loaded machine; a timer
    // stopped by the box makes none.
    EXPECT_GE(steps, 5) << "the finished game stood still behind the box";
    EXPECT_EQ(seen.closing.frameCount - seen.opened.frameCount, steps) << "every step counts as a frame";
}

// ---- The end of a game ----

// The upload's error box opens from the event loop after the timer event
// that ended the game: behind it the finished game runs full steps, each
// counted as a frame, the table's display is rebuilt once it is closed, and
// no frame lasts as long as the box was open.
TEST_F(BoxesTest, UploadErrorBox_GameRunsFullStepsBehindIt_DisplayRebuiltAfter)
{
    TForm1& w = OpenAndStart();
    Run(100);
    MakeFramesSteady();
    EndWithK();

    ASSERT_EQ(watcher.seen.size(), 1u);
    const BoxWatcher::Seen& box = watcher.seen[0];
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Error uploading score");
    ExpectFullStepsUnderTheBox(box);
    EXPECT_TRUE(box.opened.menuShown);
    EXPECT_EQ(box.opened.highscore.find("noname"), std::string::npos);
    EXPECT_EQ(box.closing.highscore, box.opened.highscore) << "the display is rebuilt after the box";
    RunUntil([&] { return w.Highscore->Text() != box.opened.highscore; }, 5);
    EXPECT_NE(w.Highscore->Text().find("\r0  noname"), std::string::npos);
    EXPECT_LT(w.maxFrameTime, 400) << "one frame lasted as long as the box was open";
    EXPECT_LT(static_cast<double>(w.frameTimeSum) / static_cast<double>(w.frameCount), 17.0);
}

// The MPF message of a slow game behaves the same: the game goes on behind it.
TEST_F(BoxesTest, MpfMessage_GameRunsFullStepsBehindIt_DisplayRebuiltAfter)
{
    std::vector<std::int32_t> submitted;
    TForm1& w = OpenAndStart();
    w.highscores.submit = [&](const std::string&, const std::string&, std::int32_t score) {
        submitted.push_back(score);
    };
    Run(100);
    w.frameTimeSum += 3000;  // as if the game had stood still for three seconds
    EndWithK();

    ASSERT_EQ(watcher.seen.size(), 1u);
    const BoxWatcher::Seen& box = watcher.seen[0];
    EXPECT_EQ(box.title, QString::fromStdString(ApplicationTitle()));
    EXPECT_TRUE(box.text.startsWith("Tvoje MPF je ")) << box.text.toStdString();
    EXPECT_TRUE(submitted.empty());
    ExpectFullStepsUnderTheBox(box);
    EXPECT_EQ(box.closing.highscore, box.opened.highscore);
    RunUntil([&] { return w.Highscore->Text() != box.opened.highscore; }, 5);
    EXPECT_NE(w.Highscore->Text().find("\r0  noname"), std::string::npos);
    // The frames behind the box were fast, so the mean fell while it was open.
    const double meanInBox = box.text.section(' ', 3, 3).toDouble();
    EXPECT_LT(static_cast<double>(w.frameTimeSum) / static_cast<double>(w.frameCount), meanInBox);
}

// A timer event under the end's box that fails opens its own box on top
// (no deadlock); while that is open the game is left alone but the frames
// count; failing the same way again (the enemies keep trying to fire), the
// game is given up without a second error box. The end's box then closes
// and the display is rebuilt as usual.
TEST_F(BoxesTest, FailureUnderTheEndsBox_OwnBoxOnTop_RepeatGivesTheGameUp)
{
    TForm1& w = OpenAndStart();
    Run(100);
    MakeFramesSteady();
    // The finished game's enemies cannot fire from now on.
    watcher.onOpen = [](std::size_t index) {
        if (index == 0)
            QFile::remove(asset::enemyShot);
    };
    watcher.readyToClose = [&](const BoxWatcher::Seen& seen) {
        if (&seen == &watcher.seen.front())
            return w.game == nullptr || seen.open.elapsed() > 30000;
        return seen.open.elapsed() >= 500;
    };
    EndWithK();

    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0].text, "Error uploading score");
    const BoxWatcher::Seen& error = watcher.seen[1];
    EXPECT_EQ(error.text, "Cannot open file simple.bmp.");
    EXPECT_EQ(error.title, QString::fromStdString(ApplicationTitle()));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.closing.gameFrame, error.opened.gameFrame) << "the game is left alone under its error box";
    EXPECT_GE(error.closing.frameCount, error.opened.frameCount + 5) << "the frames count behind the box";
    EXPECT_EQ(w.game, nullptr);
    EXPECT_TRUE(Now().menuShown);
    RunUntil([&] { return w.Highscore->Text() != watcher.seen[0].opened.highscore; }, 5);
    EXPECT_NE(w.Highscore->Text().find("\r0  noname"), std::string::npos);
}

// ---- A failing game ----

// A shot sprite missing: the first failure shows its box, and the game
// stands still behind it while the frames count. The failure comes back
// (autofire: at the first step after the box), so the game ends there
// without a second error box: the menu comes back and the score counts as
// that of any game that ended. Here it enters the table, so the upload's
// box follows, for want of settings; the player can start again.
TEST_F(BoxesTest, FailureEveryTick_OneBoxThenTheGameEnds)
{
    TForm1& w = OpenAndStart();
    MakeFramesSteady();
    QFile::remove(asset::playerShot);  // autofire is on: the first volley fails
    ASSERT_TRUE(RunUntil([&] { return watcher.seen.size() == 2 && watcher.AllClosed(); }));
    ASSERT_TRUE(RunUntil([&] { return Now().menuShown; }, 5));
    Run(300);

    ASSERT_EQ(watcher.seen.size(), 2u);
    const BoxWatcher::Seen& error = watcher.seen[0];
    EXPECT_EQ(error.text, "Cannot open file simple2.bmp.");
    EXPECT_EQ(error.closing.gameFrame, error.opened.gameFrame);
    EXPECT_GE(error.closing.frameCount, error.opened.frameCount + 5) << "the frames count behind the box";
    EXPECT_FALSE(error.opened.menuShown);
    EXPECT_EQ(watcher.seen[1].text, "Error uploading score");
    EXPECT_TRUE(watcher.seen[1].opened.menuShown);
    EXPECT_EQ(w.game, nullptr);
    EXPECT_TRUE(w.Start->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.meno);
    EXPECT_NE(w.Highscore->Text().find("\r0  noname"), std::string::npos) << "the score of the given-up game counts";

    // NEW GAME starts again, and the same failure gets its box again; the
    // score 0 no longer beats the last entry, so that is the only box.
    QTest::mouseClick(w.Start, Qt::LeftButton);
    EXPECT_NE(w.game, nullptr);
    ASSERT_TRUE(RunUntil([&] { return watcher.seen.size() == 3 && watcher.AllClosed() && Now().menuShown; }));
    Run(300);
    EXPECT_EQ(watcher.seen.size(), 3u);
}

// A failure that does not come back after its box leaves the game running,
// until it does come back; the game then ends as if the ship were lost.
TEST_F(BoxesTest, FailureOnce_GameGoesOnUntilItComesBack)
{
    TForm1& w = OpenAndStart();
    MakeFramesSteady();
    QFile::remove(asset::playerShot);
    watcher.onOpen = [](std::size_t index) {
        if (index == 0)
            window_test::WriteSprite(asset::playerShot, 4, 8, qRgb(0, 0, 0));
    };
    ASSERT_TRUE(RunUntil([&] { return !watcher.seen.empty() && watcher.AllClosed(); }));
    const std::int64_t frame = w.game->frame;
    Run(200);
    ASSERT_NE(w.game, nullptr);
    EXPECT_GT(w.game->frame, frame + 5);
    EXPECT_FALSE(Now().menuShown);

    QFile::remove(asset::playerShot);
    ASSERT_TRUE(RunUntil([&] { return Now().menuShown; }, 5));
    EXPECT_EQ(w.game, nullptr);
    ASSERT_TRUE(RunUntil([&] { return watcher.seen.size() == 2 && watcher.AllClosed(); }));
    Run(200);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[1].text, "Error uploading score");
}

// ---- Closing under a box ----

// A close request while a box is open (the toolkit drops those; the platform
// hands them over) saves the table with the new entry and ends every event
// loop, the box's included, as the program's own loop.
TEST_F(BoxesTest, CloseWhileBlocked_SavesTheTableAndEndsEveryLoop)
{
    OpenAndStart();
    QTimer::singleShot(100, [&] {
        MakeFramesSteady();
        keyboard.Press('K');
    });
    watcher.readyToClose = [](const BoxWatcher::Seen&) { return false; };
    watcher.onOpen = [&](std::size_t) { QTimer::singleShot(200, [&] { form->CloseWhileBlocked(); }); };
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });  // should it hang

    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, "Error uploading score");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->game, nullptr);
    EXPECT_EQ(ReadTable(), TableEndingBelowZero().replace("-5 last", "0 noname"));

    // Boxes opened afterwards wait for their OK again.
    watcher.readyToClose = [](const BoxWatcher::Seen& seen) { return seen.open.elapsed() >= 100; };
    QElapsedTimer shown;
    shown.start();
    ShowMessage("after");
    EXPECT_GE(shown.elapsed(), 90);
    EXPECT_EQ(watcher.seen.size(), 2u);
}

}  // namespace
