#include "fighter.h"

#include "asset_names.h"
#include "hra/hra.h"
#include "platform/color.h"
#include "platform/qt/blocked_close_filter.h"
#include "platform/qt/controls.h"
#include "platform/qt/gauge_view.h"
#include "platform/qt/image_view.h"
#include "platform/qt/speed_button.h"
#include "platform/rtl.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>

TForm1* Form1 = nullptr;

namespace {

constexpr TColor green = RGB(8, 228, 143);
constexpr TColor darkGreen = RGB(6, 136, 86);

// Eight lines joined by a lone carriage return; in the fixed-pitch font
// every key ends in the 25th column.
constexpr char helpText[] =
    "        Controls:\r"
    "Movement           Arrows\r"
    "Fire                 Ctrl\r"
    "Autofire ON/OFF         A\r"
    "Sound ON/OFF            S\r"
    "Pause                   P\r"
    "Suicide                 K\r"
    "-*-*-*-*-* v.2 *-*-*-*-*-";

constexpr QPoint designedPlace{306, -12};

// The fixed-pitch face of the static texts takes 12 pixels a line, so that
// the 97 pixels of the help text hold all of its eight lines.
constexpr int staticTextLineHeight = 12;

QColor ColorOf(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// Where the designed faces are missing, the metric look-alikes stand in.
QFont WindowFont()
{
    return FontOfHeight({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Liberation Sans"), QStringLiteral("Arial")},
                        -11);
}

QFont FixedFont() { return FontOfHeight({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}, -11); }

void SetColors(QWidget& widget, QPalette::ColorRole textRole, const QColor& text, const QColor& background,
               QPalette::ColorRole backgroundRole = QPalette::Window)
{
    QPalette palette = widget.palette();
    if (text.isValid())
        palette.setColor(textRole, text);
    if (background.isValid())
        palette.setColor(backgroundRole, background);
    widget.setPalette(palette);
    widget.setAutoFillBackground(background.isValid() && backgroundRole == QPalette::Window);
}

// Runs one handler's steps. A failure that leaves them is shown in the
// standard error box; the steps after the failing one are skipped and the
// program goes on.
template <class Steps>
void Guarded(Steps&& steps)
{
    try {
        steps();
    } catch (const std::exception& error) {
        ShowException(error.what());
    }
}

std::int64_t TickCount() { return static_cast<std::int64_t>(GetTickCount()); }

// Runs `steps` from the event loop, after the handler running now has
// returned.
template <class Steps>
void Later(QObject* context, Steps&& steps)
{
    QMetaObject::invokeMethod(context, std::forward<Steps>(steps), Qt::QueuedConnection);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    CreateComponents();
    closeFilter = std::make_unique<BlockedCloseFilter>(*this, [this] { CloseWhileBlocked(); });
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents()
{
    setWindowTitle(QStringLiteral("VEXOlan"));
    // A fixed single border with the system menu and minimise, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(501, 725);
    setFont(WindowFont());
    SetColors(*this, QPalette::WindowText, QColor(), Qt::black);
    // The frame is not known before the window manager has framed the
    // window; the style's title bar height stands in for it.
    const QSize frame = size() + QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (const QScreen* screen = this->screen())
        move(PlaceOnScreen(screen->availableGeometry(), frame));
    else
        move(designedPlace);

    // Created bottom to top: the playfield lies under everything, the
    // gauge, the button and the labels are next, and the edits, check boxes
    // and static texts lie over all of them.
    plochaView = new TImageView(plocha, this);
    plochaView->setGeometry(0, 0, 500, 700);

    hitpoints.SetColors(green, darkGreen);
    hitpoints.SetMaxValue(200);
    hitpoints.SetProgress(0);
    hitpointsView = new TGaugeView(hitpoints, this);
    hitpointsView->setGeometry(0, 700, 500, 25);

    Start = new TSpeedButton(this);
    Start->setGeometry(160, 216, 193, 33);
    Start->setText(QStringLiteral("NEW GAME"));
    Start->setFont(FontOfHeight({QStringLiteral("SF Distant Galaxy")}, 31));
    SetColors(*Start, QPalette::ButtonText, ColorOf(green), QColor());
    connect(Start, &TSpeedButton::clicked, this, [this] { SpeedButton1Click(); });

    Sound_label = new QLabel(QStringLiteral(" sound"), this);
    Sound_label->setGeometry(184, 256, 32, 13);
    SetColors(*Sound_label, QPalette::WindowText, ColorOf(green), Qt::black);

    MPF_label = new QLabel(QStringLiteral("MPF"), this);
    MPF_label->setGeometry(288, 256, 22, 13);
    SetColors(*MPF_label, QPalette::WindowText, ColorOf(green), Qt::black);

    // No background colour: the playfield shows through.
    Help = new TStaticText(this);
    Help->setGeometry(168, 280, 177, 97);
    Help->setFont(FixedFont());
    Help->SetLineHeight(staticTextLineHeight);
    SetColors(*Help, QPalette::WindowText, ColorOf(green), QColor());
    Help->SetText("sound");

    Highscore = new TStaticText(this);
    Highscore->setGeometry(168, 392, 177, 169);
    Highscore->setFont(FixedFont());
    Highscore->SetLineHeight(staticTextLineHeight);
    SetColors(*Highscore, QPalette::WindowText, ColorOf(green), QColor());

    meno = new TLabeledEdit(this);
    meno->setGeometry(160, 184, 193, 22);
    meno->setFont(FixedFont());
    SetColors(*meno, QPalette::Text, ColorOf(green), Qt::black, QPalette::Base);
    meno->SetText("noname");
    meno->EditLabel()->setText(QStringLiteral("Meno"));
    meno->EditLabel()->setFont(FixedFont());
    SetColors(*meno->EditLabel(), QPalette::WindowText, ColorOf(green), Qt::black);
    meno->EditLabel()->stackUnder(Help);
    meno->PlaceLabel();
    meno->onKeyPress = [this](char& key) { menoKeyPress(key); };

    fps = new QLineEdit(QStringLiteral("fps"), this);
    fps->setGeometry(0, 24, 33, 21);
    fps->hide();

    fpsmax = new QLineEdit(QStringLiteral("fpsmax"), this);
    fpsmax->setGeometry(0, 48, 41, 21);
    fpsmax->hide();

    fpsmin = new QLineEdit(QStringLiteral("MPF"), this);
    fpsmin->setGeometry(0, 0, 33, 21);
    fpsmin->setEnabled(false);

    // Only the boxes show at this width; the labels beside them name them.
    Sound_box = new QCheckBox(QStringLiteral("Sound_box"), this);
    Sound_box->setGeometry(168, 256, 17, 17);
    Sound_box->setChecked(true);
    SetColors(*Sound_box, QPalette::WindowText, QColor(), Qt::black);
    connect(Sound_box, &QCheckBox::clicked, this, [this] { Sound_boxClick(); });

    MPF_box = new QCheckBox(QStringLiteral("CheckBox1"), this);
    MPF_box->setGeometry(264, 256, 17, 17);
    MPF_box->setChecked(true);
    SetColors(*MPF_box, QPalette::WindowText, QColor(), MPF_box->palette().color(QPalette::Base));
    connect(MPF_box, &QCheckBox::clicked, this, [this] { MPF_boxClick(); });

    setTabOrder(meno, fps);
    setTabOrder(fps, fpsmax);
    setTabOrder(fpsmax, fpsmin);
    setTabOrder(fpsmin, Sound_box);
    setTabOrder(Sound_box, MPF_box);

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // The name is selected, so that typing replaces "noname".
    meno->SetFocus();
}

QPoint TForm1::PlaceOnScreen(const QRect& available, const QSize& frame)
{
    const auto fit = [](int designed, int first, int end, int length) {
        // Pushed in over the top or left edge, then back as far as the far
        // edge needs, but never further out than the designed place or
        // the screen's edge, whichever lies further out.
        int place = std::max(designed, first);
        if (place + length > end)
            place = std::max(std::min(designed, first), end - length);
        return place;
    };
    return {fit(designedPlace.x(), available.left(), available.left() + available.width(), frame.width()),
            fit(designedPlace.y(), available.top(), available.top() + available.height(), frame.height())};
}

void TForm1::FormCreate()
{
    // The start-up sounds cut each other off; the last one is heard whole.
    // They play whatever the sound setting, and whether they play does not matter.
    for (const char* fileName : asset::startupSounds)
        sndPlaySound(fileName, SND_ASYNC);
    maxFrameTime = 0;
    RandSeed = 47;

    std::string display = Highscore->Text();
    try {
        highscores.Load(display);
    } catch (...) {
        Highscore->SetText(display);
        throw;
    }
    Highscore->SetText(display);

    Help->SetText(helpText);
    // Qt paints every widget through an off-screen buffer already: the
    // playfield never flickers.
}

void TForm1::SpeedButton1Click()
{
    Guarded([this] {
        frameTimeSum = 0;
        frameCount = 0;
        failuresShown.clear();
        // Should the new game fail to load, no game is left for the timer.
        game.reset();
        const bool soundOn = Sound_box->isChecked();
        game = std::make_unique<Tgame>(plocha, soundOn);
        // The first frame of the game is measured from this moment.
        lastTick = TickCount();
        if (!Timer1->isActive())
            Timer1->start();
        Start->setEnabled(false);
        Start->hide();
        Help->hide();
        Highscore->hide();
        meno->setEnabled(false);
        meno->hide();
        Sound_label->hide();
        MPF_label->hide();
        Sound_box->hide();
        MPF_box->hide();
    });
}

void TForm1::menoKeyPress(char& key)
{
    if (key == '\r')
        SpeedButton1Click();
}

void TForm1::Sound_boxClick()
{
    Guarded([this] {
        // Also a finished game still running behind the menu.
        if (game)
            game->SetSound(Sound_box->isChecked());
    });
}

void TForm1::MPF_boxClick()
{
    // The box's own check mark is not read; both start on, so they stay in step.
    fpsmin->setHidden(!fpsmin->isHidden());
}

void TForm1::Timer1Timer()
{
    // Nothing here opens a box: the timer would stand still under it (see
    // the class comment).
    if (!game)
        return;
    try {
        MeasureFrame();
        // While the error box of a failed event is open the game is left
        // alone, so that a failure repeating at every tick cannot pile up
        // boxes; its frames count all the same, as while the game is paused.
        if (!timerErrorOpen)
            StepGame();
    } catch (const std::exception& error) {
        TimerFailed(error.what());
    }
}

void TForm1::MeasureFrame()
{
    const std::int64_t previous = lastTick;
    lastTick = TickCount();
    // The tick count wraps after 49.7 days; the frame across the wrap is
    // measured by its real length, not as a huge negative one.
    frameTime = static_cast<std::uint32_t>(static_cast<std::uint32_t>(lastTick) - static_cast<std::uint32_t>(previous));
    frameTimeSum += frameTime;
    ++frameCount;
    SetEditText(*fps, IntToStr(frameTime));
    SetEditText(*fpsmin, FloatToStr(FloatDivide(static_cast<long double>(frameTimeSum),
                                                static_cast<long double>(frameCount))));

    // The statistics count only the frames after the last event at which
    // the score (before this step) was exactly 50.
    if (game->score->GetValue() == 50) {
        frameTimeSum = 0;
        frameCount = 0;
    }
    if (frameTime > maxFrameTime) {
        maxFrameTime = frameTime;
        SetEditText(*fpsmax, IntToStr(maxFrameTime));
    }
}

void TForm1::StepGame()
{
    if (game->Tick(plocha, hitpoints) == Tgame::PlayerDied)
        EndGame();
}

void TForm1::EndGame()
{
    BringBackMenu();
    // The end of the game may open a box; it runs right after this event,
    // judged by the figures of this moment.
    unfinishedEnds.push_back({game->score->GetValue(), meno->Text(), frameTimeSum, frameCount});
    Later(this, [this] { FinishGame(); });
}

void TForm1::FinishGame()
{
    if (unfinishedEnds.empty())
        return;  // the window has closed meanwhile and entered the score
    const EndedGame ended = std::move(unfinishedEnds.front());
    unfinishedEnds.pop_front();
    Guarded([&] {
        Highscore->SetText(highscores.EndOfGame(ended.score, ended.name, ended.frameTimeSum, ended.frameCount));
    });
}

void TForm1::TimerFailed(const std::string& message)
{
    if (std::find(failuresShown.begin(), failuresShown.end(), message) != failuresShown.end()) {
        AbandonGame();
        return;
    }
    failuresShown.push_back(message);
    timerErrorOpen = true;
    Later(this, [this, message] {
        ShowException(message);
        timerErrorOpen = false;
    });
}

void TForm1::AbandonGame()
{
    // The failure came back after its box, so it would keep coming back.
    // The game is given up without a second box and the timer leaves it
    // alone from now on. A game still being played ends as if the ship had
    // been lost: the menu comes back and its score counts like any other,
    // so the player loses nothing and can start again or close.
    if (Start->isHidden())
        EndGame();
    game.reset();
}

void TForm1::BringBackMenu()
{
    Start->setEnabled(true);
    meno->setEnabled(true);
    meno->show();
    Start->show();
    Highscore->show();
    Help->show();
    Sound_label->show();
    MPF_label->show();
    Sound_box->show();
    MPF_box->show();
    // Enter in the name edit starts the next game at once; typing
    // replaces the name.
    meno->SetFocus();
}

void TForm1::FormClose()
{
    closed = true;
    // A game that ended a moment ago, its end not yet run, still enters
    // the table; the close does not wait for its submission.
    for (const EndedGame& ended : unfinishedEnds)
        highscores.Insert(ended.score, ended.name);
    unfinishedEnds.clear();
    // A table that cannot be written is reported, but the window still
    // closes: a program that cannot be closed helps nobody.
    Guarded([this] { highscores.Save(); });
    game.reset();
}

void TForm1::CloseWhileBlocked()
{
    if (!closed)
        FormClose();
    hide();
    // Ends every event loop, the boxes' included; a box asked for after
    // this returns at once.
    QCoreApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!closed)
        FormClose();
    event->accept();
}
