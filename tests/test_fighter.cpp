#include "fighter.h"

#include "asset_names.h"
#include "hra/hra.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/controls.h"
#include "platform/qt/gauge_view.h"
#include "platform/qt/image_view.h"
#include "platform/qt/speed_button.h"
#include "platform/rtl.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Box = CapturedBoxes::Box;
using Kind = CapturedBoxes::Kind;

constexpr char helpText[] =
    "        Controls:\rMovement           Arrows\rFire                 Ctrl\rAutofire ON/OFF         A\r"
    "Sound ON/OFF            S\rPause                   P\rSuicide                 K\r-*-*-*-*-* v.2 *-*-*-*-*-";

using window_test::ReadTable;
using window_test::WriteSprites;
using window_test::WriteTable;
using window_test::ZeroTable;

struct Submission {
    std::string gameId;
    std::string name;
    std::int32_t score;
    bool operator==(const Submission&) const = default;
};

// A window in a folder of its own, with plain test sprites, the headless
// services (fake clock, scripted keys, recorded sounds, captured boxes) and
// submissions recorded instead of sent.
class WindowTest : public testing::Test {
protected:
    WindowTest() { SetDecimalSeparator('.'); }

    ~WindowTest() override { form.reset(); }

    TForm1& Open()
    {
        form = std::make_unique<TForm1>();
        form->highscores.submit = [this](const std::string& gameId, const std::string& name, std::int32_t score) {
            submissions.push_back({gameId, name, score});
        };
        form->show();
        return *form;
    }

    // Sprites and an empty table, the window open, a game started at `start` ms.
    TForm1& OpenAndStart(std::uint32_t start = 1000)
    {
        WriteSprites();
        WriteTable(ZeroTable());
        Open();
        platform.clock.Set(start);
        form->SpeedButton1Click();
        return *form;
    }

    // One timer event `milliseconds` after the previous one, with the steps
    // it leaves to the event loop (the end of a game, an error box).
    void Frame(std::uint32_t milliseconds)
    {
        platform.clock.Advance(milliseconds);
        form->Timer1Timer();
        RunLeftSteps();
    }

    // Only the window's own queued steps: the real timer must not add
    // frames measured on the fake clock.
    void RunLeftSteps() { QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall); }

    std::string Text(const QLineEdit* edit) const { return edit->text().toStdString(); }

    window_test::WorkingFolder folder;
    HeadlessPlatform platform;
    std::vector<Submission> submissions;
    std::unique_ptr<TForm1> form;
};

// ---- The window as designed ----

struct DesignedComponent {
    const char* name;
    std::function<QWidget*(TForm1&)> widget;
    QRect geometry;
    bool visible;
    bool enabled;

    friend void PrintTo(const DesignedComponent& c, std::ostream* os) { *os << c.name; }
};

class DesignTableTest : public WindowTest, public testing::WithParamInterface<DesignedComponent> {};

// Each component opens at its designed place and size, shown or hidden, enabled or not.
TEST_P(DesignTableTest, ComponentOpensAsDesigned)
{
    WriteTable(ZeroTable());
    TForm1& window = Open();
    const DesignedComponent& c = GetParam();
    QWidget* widget = c.widget(window);
    EXPECT_EQ(widget->parentWidget(), &window);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(widget->isVisibleTo(&window), c.visible);
    EXPECT_EQ(widget->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Components, DesignTableTest,
    testing::Values(
        DesignedComponent{"plocha", [](TForm1& f) { return f.plochaView; }, {0, 0, 500, 700}, true, true},
        DesignedComponent{"hitpoints", [](TForm1& f) { return f.hitpointsView; }, {0, 700, 500, 25}, true, true},
        DesignedComponent{"Start", [](TForm1& f) { return f.Start; }, {160, 216, 193, 33}, true, true},
        DesignedComponent{"Sound_label", [](TForm1& f) { return f.Sound_label; }, {184, 256, 32, 13}, true, true},
        DesignedComponent{"MPF_label", [](TForm1& f) { return f.MPF_label; }, {288, 256, 22, 13}, true, true},
        DesignedComponent{"Help", [](TForm1& f) { return f.Help; }, {168, 280, 177, 97}, true, true},
        DesignedComponent{"Highscore", [](TForm1& f) { return f.Highscore; }, {168, 392, 177, 169}, true, true},
        DesignedComponent{"meno", [](TForm1& f) { return f.meno; }, {160, 184, 193, 22}, true, true},
        DesignedComponent{"fps", [](TForm1& f) { return f.fps; }, {0, 24, 33, 21}, false, true},
        DesignedComponent{"fpsmax", [](TForm1& f) { return f.fpsmax; }, {0, 48, 41, 21}, false, true},
        DesignedComponent{"fpsmin", [](TForm1& f) { return f.fpsmin; }, {0, 0, 33, 21}, true, false},
        DesignedComponent{"Sound_box", [](TForm1& f) { return f.Sound_box; }, {168, 256, 17, 17}, true, true},
        DesignedComponent{"MPF_box", [](TForm1& f) { return f.MPF_box; }, {264, 256, 17, 17}, true, true}),
    [](const testing::TestParamInfo<DesignedComponent>& info) { return std::string(info.param.name); });

// The window: "VEXOlan", a fixed 501 x 725 client area, no maximise button, black.
TEST_F(WindowTest, Window_FixedBlackVexolanWindow)
{
    WriteTable(ZeroTable());
    TForm1& window = Open();
    EXPECT_EQ(window.windowTitle(), "VEXOlan");
    EXPECT_EQ(window.size(), QSize(501, 725));
    EXPECT_EQ(window.minimumSize(), QSize(501, 725));
    EXPECT_EQ(window.maximumSize(), QSize(501, 725));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
}

// Texts, check marks, fonts and colours at start.
TEST_F(WindowTest, Components_TextsFontsAndColoursAsDesigned)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    const QColor green(8, 228, 143);

    EXPECT_EQ(w.meno->Text(), "noname");
    EXPECT_EQ(w.meno->EditLabel()->text(), "Meno");
    EXPECT_EQ(w.meno->EditLabel()->geometry().bottom() + 1 + 3, w.meno->y());
    EXPECT_EQ(w.meno->EditLabel()->x(), w.meno->x());
    EXPECT_EQ(w.meno->palette().color(QPalette::Text), green);
    EXPECT_EQ(w.meno->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(w.meno->font().pixelSize(), 11);

    EXPECT_EQ(w.Start->text(), "NEW GAME");
    EXPECT_EQ(w.Start->palette().color(QPalette::ButtonText), green);
    EXPECT_EQ(w.Start->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.Sound_label->text(), " sound");
    EXPECT_EQ(w.MPF_label->text(), "MPF");
    for (QLabel* label : {w.Sound_label, w.MPF_label}) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), green);
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(label->font().pixelSize(), 11);
    }
    for (TStaticText* text : {w.Help, w.Highscore}) {
        EXPECT_EQ(text->palette().color(QPalette::WindowText), green);
        EXPECT_FALSE(text->autoFillBackground());  // the playfield shows through
        EXPECT_EQ(text->font().pixelSize(), 11);
        EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
    }

    EXPECT_EQ(Text(w.fps), "fps");
    EXPECT_EQ(Text(w.fpsmax), "fpsmax");
    EXPECT_EQ(Text(w.fpsmin), "MPF");
    EXPECT_EQ(w.Sound_box->text(), "Sound_box");
    EXPECT_EQ(w.MPF_box->text(), "CheckBox1");
    EXPECT_TRUE(w.Sound_box->isChecked());
    EXPECT_TRUE(w.MPF_box->isChecked());

    EXPECT_EQ(w.hitpoints.MaxValue(), 200);
    EXPECT_EQ(w.hitpoints.Progress(), 0);
    EXPECT_EQ(w.hitpointsView->BarColor(), green);
    EXPECT_EQ(w.hitpointsView->BackgroundColor(), QColor(6, 136, 86));
}

// Rows of `picture` holding anything but black, in runs: (first, last) of each.
std::vector<std::pair<int, int>> InkRuns(const QImage& picture)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x)
            ink = (picture.pixel(x, y) & 0xFFFFFF) != 0;
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

// The help text shows all eight lines, 12 pixels apart, inside its 177 x 97
// box, in the fixed-pitch face at its designed size; the last line is whole.
TEST_F(WindowTest, Help_AllEightLinesInsideTheBox)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    EXPECT_EQ(w.Help->font().pixelSize(), 11);
    EXPECT_EQ(w.Help->LineHeight(), 12);
    const QImage box = w.grab(w.Help->geometry()).toImage();
    ASSERT_EQ(box.size(), QSize(177, 97));

    const std::vector<std::pair<int, int>> lines = InkRuns(box);
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].second - lines[i - 1].second, 12) << "line " << i + 1;  // baselines 12 apart
    // The last line ("-*-*-*-*-* v.2 *-*-*-*-*-") stands as tall as the
    // second ("Movement           Arrows"), and the box's last row is clear.
    EXPECT_GE(lines.back().second - lines.back().first, lines[1].second - lines[1].first - 1);
    EXPECT_LT(lines.back().second, 96);
}

// The playfield lies under everything; the gauge, button and labels come
// next; the edits, check boxes and static texts lie over all of them.
TEST_F(WindowTest, Stacking_PlayfieldBottomEditsAndTextsOnTop)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    const QObjectList& order = w.children();
    const auto at = [&](QWidget* widget) { return order.indexOf(widget); };

    const std::vector<QWidget*> graphic{w.plochaView, w.hitpointsView, w.Start, w.Sound_label, w.MPF_label};
    const std::vector<QWidget*> windowed{w.Help, w.Highscore, w.meno, w.fps, w.fpsmax, w.fpsmin, w.Sound_box,
                                         w.MPF_box};
    for (std::size_t i = 1; i < graphic.size(); ++i)
        EXPECT_LT(at(graphic[i - 1]), at(graphic[i])) << i;
    for (QWidget* top : windowed)
        EXPECT_LT(at(w.MPF_label), at(top)) << top->metaObject()->className();
    EXPECT_LT(at(w.meno->EditLabel()), at(w.Help));

    // Where the sound box overlaps its label, the box is on top.
    EXPECT_EQ(w.childAt(184, 260), w.Sound_box);
    EXPECT_EQ(w.childAt(200, 230), w.Start);
    EXPECT_EQ(w.childAt(250, 600), w.plochaView);
}

// Tab order runs meno, fps, fpsmax, fpsmin, Sound_box, MPF_box; meno has the focus.
TEST_F(WindowTest, Focus_TabOrderAndInitialFocusOnMeno)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.focusWidget(), w.meno);

    const std::vector<QWidget*> chain{w.meno, w.fps, w.fpsmax, w.fpsmin, w.Sound_box, w.MPF_box};
    const auto nextTabStop = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    for (std::size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(nextTabStop(chain[i - 1]), chain[i]) << i;
    for (QWidget* passive : std::vector<QWidget*>{w.Start, w.Help, w.Highscore, w.plochaView, w.hitpointsView})
        EXPECT_EQ(passive->focusPolicy(), Qt::NoFocus);
}

struct PlaceCase {
    QRect available;
    QSize frame;
    QPoint place;
};

// The window opens at (306, -12) only where the screen needs it; otherwise
// it is moved just enough to keep its title bar on the screen.
TEST(TForm1Place, DesignedPlaceKeptOnScreen)
{
    const PlaceCase cases[] = {
        {{0, 0, 1920, 1080}, {501, 755}, {306, 0}},    // room enough: title bar kept visible
        {{0, 0, 1024, 728}, {501, 755}, {306, -12}},   // too low a screen: the designed place
        {{0, 0, 1024, 740}, {501, 755}, {306, -12}},
        {{0, 0, 1024, 750}, {501, 755}, {306, -5}},    // as far up as it takes
        {{0, 30, 1920, 1050}, {501, 755}, {306, 30}},  // a panel on top
        {{0, 0, 700, 1080}, {501, 755}, {199, 0}},     // too narrow: pushed left
        {{0, 0, 400, 1080}, {501, 755}, {0, 0}},       // wider than the screen: left edge kept
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(TForm1::PlaceOnScreen(c.available, c.frame), c.place) << c.available.height();
}

// ---- Start-up ----

// FormCreate plays the seven start-up sounds with SND_ASYNC alone, seeds 47,
// loads the table and puts in the help text, joined by carriage returns.
TEST_F(WindowTest, FormCreate_SoundsSeedTableAndHelp)
{
    WriteTable("12 ace\r\n7 bob\r\n");
    RandSeed = 0;
    TForm1& w = Open();

    std::vector<RecordingSoundPlayer::Call> expected;
    for (const char* name : asset::startupSounds)
        expected.push_back({name, SND_ASYNC});
    EXPECT_EQ(platform.sound.calls, expected);
    EXPECT_EQ(RandSeed, 47u);
    EXPECT_EQ(w.Help->Text(), helpText);
    EXPECT_EQ(w.Help->text().count('\n'), 7);
    EXPECT_EQ(w.Highscore->Text(),
              "       Highscores:\r12  ace\r7  bob\r0  \r0  \r0  \r0  \r0  \r0  \r0  \r0  ");
    EXPECT_TRUE(platform.boxes.boxes.empty());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 10);
    EXPECT_EQ(w.Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(w.game, nullptr);
    EXPECT_EQ(w.maxFrameTime, 0);
}

struct LoadFailureCase {
    const char* what;
    QByteArray table;  // empty: no file
    std::string box;
    std::string highscore;

    friend void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.what; }
};

class FormCreateFailureTest : public WindowTest, public testing::WithParamInterface<LoadFailureCase> {};

// A table that does not load is shown in the error box; the steps after it
// are skipped (the help text stays "sound"), and the window opens all the same.
TEST_P(FormCreateFailureTest, LoadFailureShowsBoxAndSkipsTheRest)
{
    if (!GetParam().table.isEmpty())
        WriteTable(GetParam().table);
    RandSeed = 0;
    TForm1& w = Open();

    EXPECT_EQ(platform.boxes.boxes, (std::vector<Box>{{Kind::Exception, ApplicationTitle(), GetParam().box}}));
    EXPECT_EQ(w.Help->Text(), "sound");
    EXPECT_EQ(w.Highscore->Text(), GetParam().highscore);
    EXPECT_EQ(platform.sound.calls.size(), 7u);
    EXPECT_EQ(RandSeed, 47u);
    EXPECT_TRUE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Tables, FormCreateFailureTest,
                         testing::Values(LoadFailureCase{"missing", {}, "File not found.", ""},
                                         LoadFailureCase{"bad_score", "5 ann\r\n3 ben\r\nxx cid\r\n",
                                                         "Invalid numeric input.",
                                                         "       Highscores:\r5  ann\r3  ben"}),
                         [](const testing::TestParamInfo<LoadFailureCase>& info) { return std::string(info.param.what); });

// ---- NEW GAME ----

struct StartCase {
    const char* what;
    std::function<void(TForm1&)> start;

    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }
};

class StartGameTest : public WindowTest, public testing::WithParamInterface<StartCase> {};

// NEW GAME, by click or by Enter in the name edit, creates the game, runs
// the timer and hides the menu; fpsmin stays as it was.
TEST_P(StartGameTest, NewGameStartsTimerAndHidesMenu)
{
    WriteSprites();
    WriteTable(ZeroTable());
    TForm1& w = Open();
    w.frameTimeSum = 33;
    w.frameCount = 3;
    platform.clock.Set(4242);

    GetParam().start(w);

    ASSERT_NE(w.game, nullptr);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.lastTick, 4242);
    EXPECT_EQ(w.frameTimeSum, 0);
    EXPECT_EQ(w.frameCount, 0);
    EXPECT_FALSE(w.Start->isEnabled());
    EXPECT_FALSE(w.meno->isEnabled());
    for (QWidget* menu : std::vector<QWidget*>{w.Start, w.Help, w.Highscore, w.meno, w.meno->EditLabel(),
                                               w.Sound_label, w.MPF_label, w.Sound_box, w.MPF_box})
        EXPECT_TRUE(menu->isHidden()) << menu->metaObject()->className();
    EXPECT_FALSE(w.fpsmin->isHidden());
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StartGameTest,
    testing::Values(StartCase{"click", [](TForm1& w) { QTest::mouseClick(w.Start, Qt::LeftButton); }},
                    StartCase{"enter", [](TForm1& w) { QTest::keyClick(w.meno, Qt::Key_Return); }},
                    StartCase{"keypad_enter", [](TForm1& w) { QTest::keyClick(w.meno, Qt::Key_Enter); }}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.what); });

// Other characters are plain editing of the name.
TEST_F(WindowTest, MenoKeyPress_LettersOnlyEditTheName)
{
    WriteSprites();
    WriteTable(ZeroTable());
    TForm1& w = Open();
    // The name is selected when the window opens: typing replaces it.
    QTest::keyClicks(w.meno, "ab");
    EXPECT_EQ(w.meno->Text(), "ab");
    QTest::keyClicks(w.meno, "c");
    EXPECT_EQ(w.meno->Text(), "abc");
    EXPECT_EQ(w.game, nullptr);
}

// A second NEW GAME leaves the running timer alone and replaces the game.
TEST_F(WindowTest, NewGame_ReplacesTheGameTimerKeepsRunning)
{
    TForm1& w = OpenAndStart();
    Frame(10);
    Frame(10);
    ASSERT_EQ(w.game->frame, 2);
    w.SpeedButton1Click();
    EXPECT_EQ(w.game->frame, 0);
    EXPECT_TRUE(w.Timer1->isActive());
}

// Each click on the MPF box flips its check mark and shows or hides fpsmin.
TEST_F(WindowTest, MpfBox_TogglesFpsmin)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    QTest::mouseClick(w.MPF_box, Qt::LeftButton);
    EXPECT_FALSE(w.MPF_box->isChecked());
    EXPECT_TRUE(w.fpsmin->isHidden());
    QTest::mouseClick(w.MPF_box, Qt::LeftButton);
    EXPECT_TRUE(w.MPF_box->isChecked());
    EXPECT_FALSE(w.fpsmin->isHidden());
}

// Before any game the sound box only changes its check mark; the next game starts from it.
TEST_F(WindowTest, SoundBox_BeforeAGameSetsTheNextGamesSound)
{
    WriteSprites();
    WriteTable(ZeroTable());
    TForm1& w = Open();
    mute = false;
    QTest::mouseClick(w.Sound_box, Qt::LeftButton);
    EXPECT_FALSE(w.Sound_box->isChecked());
    EXPECT_FALSE(mute);
    EXPECT_EQ(w.game, nullptr);

    w.SpeedButton1Click();
    EXPECT_TRUE(mute);
}

// After a game has ended, the sound box switches the finished game still running behind the menu.
TEST_F(WindowTest, SoundBox_AfterAGameSwitchesTheFinishedGame)
{
    TForm1& w = OpenAndStart();
    ASSERT_FALSE(mute);
    platform.keyboard.Press('K');
    Frame(10);
    ASSERT_FALSE(w.Sound_box->isHidden());

    QTest::mouseClick(w.Sound_box, Qt::LeftButton);
    EXPECT_TRUE(mute);
    QTest::mouseClick(w.Sound_box, Qt::LeftButton);
    EXPECT_FALSE(mute);
}

// ---- The frame timer ----

// Each event measures the frame since the one before and shows the running mean.
TEST_F(WindowTest, Timer_MeasuresFramesAndShowsTheMean)
{
    TForm1& w = OpenAndStart(1000);
    Frame(10);
    EXPECT_EQ(Text(w.fps), "10");
    EXPECT_EQ(Text(w.fpsmin), "10");
    Frame(11);
    EXPECT_EQ(w.frameTime, 11);
    EXPECT_EQ(w.frameTimeSum, 21);
    EXPECT_EQ(w.frameCount, 2);
    EXPECT_EQ(Text(w.fps), "11");
    EXPECT_EQ(Text(w.fpsmin), "10.5");
    Frame(12);
    EXPECT_EQ(Text(w.fpsmin), "11");
    EXPECT_EQ(w.game->frame, 3);
}

// The first frame of a game is measured from NEW GAME, not from the previous game's last frame.
TEST_F(WindowTest, Timer_FirstFrameMeasuredFromNewGame)
{
    TForm1& w = OpenAndStart(1000);
    Frame(10);
    platform.clock.Set(90000);
    w.SpeedButton1Click();
    Frame(13);
    EXPECT_EQ(w.frameTime, 13);
    EXPECT_EQ(w.frameCount, 1);
    EXPECT_EQ(Text(w.fpsmin), "13");
}

// While the score is 50 the statistics are cleared at every event, so the
// next mean is that one frame's time; the mean shown at the event itself still counts it.
TEST_F(WindowTest, Timer_StatisticsClearedWhileScoreIs50)
{
    TForm1& w = OpenAndStart();
    Frame(10);
    Frame(10);
    w.game->score->SetValue(50);
    Frame(30);
    EXPECT_EQ(Text(w.fpsmin), "16.6666666666667");
    EXPECT_EQ(w.frameTimeSum, 0);
    EXPECT_EQ(w.frameCount, 0);
    Frame(20);
    EXPECT_EQ(Text(w.fpsmin), "20");
    EXPECT_EQ(w.frameCount, 0);

    w.game->score->SetValue(51);
    Frame(14);
    Frame(16);
    EXPECT_EQ(Text(w.fpsmin), "15");
    EXPECT_EQ(w.frameCount, 2);
}

// The longest frame is kept across games and replaced only by a strictly longer one.
TEST_F(WindowTest, Timer_MaxFrameTimeKeptAcrossGames)
{
    TForm1& w = OpenAndStart();
    Frame(0);
    EXPECT_EQ(Text(w.fpsmax), "fpsmax");
    Frame(40);
    EXPECT_EQ(Text(w.fpsmax), "40");

    w.SpeedButton1Click();
    Frame(10);
    Frame(40);
    EXPECT_EQ(w.maxFrameTime, 40);
    EXPECT_EQ(Text(w.fpsmax), "40");
    Frame(41);
    EXPECT_EQ(Text(w.fpsmax), "41");
}

// The frame across the wrap of the 32-bit tick count is measured by its real length.
TEST_F(WindowTest, Timer_FrameAcrossTickWrapHasItsRealLength)
{
    TForm1& w = OpenAndStart(0xFFFFFFF6u);
    Frame(16);
    EXPECT_EQ(platform.clock.Milliseconds(), 6u);
    EXPECT_EQ(w.frameTime, 16);
    EXPECT_EQ(w.frameTimeSum, 16);
    EXPECT_EQ(w.lastTick, 6);
    EXPECT_EQ(w.maxFrameTime, 16);
}

// ---- The end of a game ----

// The tick that reports the player's death brings the menu back with the focus
// in the name edit, enters the score and submits it; later ticks run the finished game.
TEST_F(WindowTest, EndOfGame_MenuBackScoreEnteredAndSubmitted)
{
    TForm1& w = OpenAndStart();
    Frame(10);
    w.game->score->SetValue(7);
    platform.keyboard.Press('K');
    Frame(10);

    EXPECT_TRUE(w.Start->isEnabled());
    EXPECT_TRUE(w.meno->isEnabled());
    for (QWidget* menu : std::vector<QWidget*>{w.Start, w.Help, w.Highscore, w.meno, w.meno->EditLabel(),
                                               w.Sound_label, w.MPF_label, w.Sound_box, w.MPF_box})
        EXPECT_FALSE(menu->isHidden()) << menu->metaObject()->className();
    EXPECT_EQ(w.focusWidget(), w.meno);
    EXPECT_EQ(w.Highscore->Text().rfind("       Highscores:\r7  noname\r0  ", 0), 0u);
    EXPECT_EQ(submissions, (std::vector<Submission>{{"vexolan_v2.0", "noname", 7}}));
    EXPECT_FALSE(w.hitpoints.Enabled());

    const std::int64_t frame = w.game->frame;
    Frame(10);
    Frame(10);
    EXPECT_EQ(w.game->frame, frame + 2);
    EXPECT_EQ(submissions.size(), 1u);
    EXPECT_TRUE(w.Timer1->isActive());
}

// The end of a game runs once the timer event that ended it has returned
// (a box opened inside that event would stop the timer), judged by the
// figures of the moment the game ended: a slow game's score enters the
// table with the MPF message and is not submitted.
TEST_F(WindowTest, EndOfGame_RunsAfterTheTimerEventWithTheFiguresOfThatMoment)
{
    TForm1& w = OpenAndStart();
    Frame(20);
    w.game->score->SetValue(3);
    platform.keyboard.Press('K');
    platform.clock.Advance(20);
    w.Timer1Timer();

    EXPECT_FALSE(w.Start->isHidden());
    EXPECT_TRUE(platform.boxes.boxes.empty());
    EXPECT_EQ(w.Highscore->Text().find("3  noname"), std::string::npos);
    platform.clock.Advance(10);
    w.Timer1Timer();  // a faster frame before the end runs changes nothing
    RunLeftSteps();

    EXPECT_EQ(platform.boxes.boxes,
              (std::vector<Box>{{Kind::Message, ApplicationTitle(),
                                 "Tvoje MPF je 20 maximalne povolene je 17 a preto tvoje score nebude zaradene do "
                                 "tabulky."}}));
    EXPECT_TRUE(submissions.empty());
    EXPECT_EQ(w.Highscore->Text().rfind("       Highscores:\r3  noname\r0  ", 0), 0u);
    RunLeftSteps();
    EXPECT_EQ(platform.boxes.boxes.size(), 1u);
}

// After the end, Enter in the name edit starts the next game at once.
TEST_F(WindowTest, EndOfGame_EnterStartsTheNextGame)
{
    TForm1& w = OpenAndStart();
    platform.keyboard.Press('K');
    Frame(10);
    platform.keyboard.Release('K');
    ASSERT_FALSE(w.meno->isHidden());

    QTest::keyClick(w.meno, Qt::Key_Return);
    EXPECT_TRUE(w.meno->isHidden());
    EXPECT_EQ(w.game->frame, 0);
    ASSERT_GT(w.game->shipCount, 0);
    EXPECT_TRUE(w.game->ships[0]->isPlayer);
}

// ---- Failures ----

// A game that cannot be created is reported; the menu stays; with no game
// the timer leaves everything alone, also when an earlier game was destroyed first.
TEST_F(WindowTest, NewGameFailure_BoxMenuStaysTimerIdle)
{
    TForm1& w = OpenAndStart();
    Frame(10);
    QFile::remove(QString::fromStdString(asset::DigitSprite(0)));
    w.SpeedButton1Click();

    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0].kind, Kind::Exception);
    EXPECT_NE(platform.boxes.boxes[0].text.find("0.bmp"), std::string::npos);
    EXPECT_EQ(platform.boxes.boxes[0].text.back(), '.');
    EXPECT_EQ(w.game, nullptr);

    const std::int64_t lastTick = w.lastTick;
    Frame(10);
    EXPECT_EQ(w.lastTick, lastTick);
    EXPECT_EQ(w.frameCount, 0);
    EXPECT_EQ(platform.boxes.boxes.size(), 1u);
}

// The first NEW GAME failing leaves the menu up and the timer off.
TEST_F(WindowTest, NewGameFailure_FirstGameLeavesMenuAndTimerOff)
{
    WriteTable(ZeroTable());
    TForm1& w = Open();
    QTest::mouseClick(w.Start, Qt::LeftButton);
    EXPECT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.game, nullptr);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.Start->isHidden());
    EXPECT_TRUE(w.Start->isEnabled());
    EXPECT_FALSE(w.meno->isHidden());
}

// ---- Closing ----

// Closing writes the table to its file and destroys the game.
TEST_F(WindowTest, Close_SavesTableAndDestroysGame)
{
    TForm1& w = OpenAndStart();
    w.highscores.Insert(9, "zed");
    EXPECT_TRUE(w.close());
    EXPECT_EQ(w.game, nullptr);

    QFile file(THighscoreTable::fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("9 zed\r\n") + QByteArray("0 \r\n").repeated(9));
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

// A window closed between the end of a game and the end's own steps still
// enters the score into the saved table; the end does not run afterwards.
TEST_F(WindowTest, Close_BeforeTheEndOfAGameRan_ScoreStillSaved)
{
    WriteSprites();
    WriteTable(ZeroTable());
    TForm1& w = Open();
    w.SpeedButton1Click();
    w.game->score->SetValue(4);
    platform.keyboard.Press('K');
    w.Timer1Timer();
    EXPECT_TRUE(w.close());
    RunLeftSteps();

    EXPECT_EQ(ReadTable(), QByteArray("4 noname\r\n") + QByteArray("0 \r\n").repeated(9));
    EXPECT_TRUE(submissions.empty());
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

// A table that cannot be written is reported with its cause, and the window closes anyway.
TEST_F(WindowTest, Close_SaveFailureIsReportedWindowClosesAnyway)
{
    TForm1& w = OpenAndStart();
    // Another copy of the game is stuck in its save: this one cannot save.
    THighscoreLock stuck(THighscoreTable::lockName);
    ASSERT_TRUE(stuck.LockForSave(std::chrono::milliseconds(0)));
    w.highscores.savePatience = std::chrono::milliseconds(100);

    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.game, nullptr);
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0].kind, Kind::Exception);
    EXPECT_NE(platform.boxes.boxes[0].text.find(THighscoreTable::fileName), std::string::npos);
}

}  // namespace
