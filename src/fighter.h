#pragma once

// The game's one window, Form1: the 500 x 700 playfield with the hit-point
// gauge under it, and the menu lying over the playfield (name edit, NEW
// GAME, the sound and MPF check boxes, the help text, the high-score
// table). It owns the game in progress and the high-score table, drives the
// game from a 10 ms timer and keeps the frame statistics the end of a game
// judges a score by. Its handlers catch nothing themselves: a failure that
// leaves one is shown in the standard error box and the handler's remaining
// steps are skipped.

#include "highscore_table.h"
#include "platform/gauge.h"
#include "platform/image.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TGaugeView;
class TImageView;
class TLabeledEdit;
class TStaticText;
class Tgame;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds every component as designed and runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The handlers, in the order the window declares them.
    void FormClose();
    void FormCreate();
    void Timer1Timer();
    void SpeedButton1Click();
    void menoKeyPress(char& key);
    void Sound_boxClick();
    void MPF_boxClick();

    // Where the window goes on a screen with this free area: the designed
    // place (306, -12), moved only as far as it takes to keep the title bar
    // and the left edge on the screen while the whole frame still fits.
    static QPoint PlaceOnScreen(const QRect& available, const QSize& frame);

    // The playfield picture and the gauge the game draws on, and the
    // widgets that show them.
    TImage plocha{500, 700};
    TGauge hitpoints;
    TImageView* plochaView;
    TGaugeView* hitpointsView;

    QToolButton* Start;
    QLabel* Sound_label;
    QLabel* MPF_label;
    TStaticText* Help;
    TStaticText* Highscore;
    TLabeledEdit* meno;
    QLineEdit* fps;
    QLineEdit* fpsmax;
    QLineEdit* fpsmin;
    QCheckBox* Sound_box;
    QCheckBox* MPF_box;
    QTimer* Timer1;

    // The game in progress; after a game has ended, that finished game,
    // still running behind the menu, until the next NEW GAME.
    std::unique_ptr<Tgame> game;
    std::int64_t lastTick = 0;      // the tick count at the latest frame
    std::int64_t frameTime = 0;     // milliseconds of the latest frame
    std::int64_t frameTimeSum = 0;  // since NEW GAME or score 50
    std::int64_t frameCount = 0;
    std::int64_t maxFrameTime = 0;  // the longest frame since start-up

    THighscoreTable highscores;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void FrameStep();
    void BringBackMenu();

    // An error box of a failed timer event is open: the timer leaves the
    // game alone until it is closed.
    bool timerErrorOpen = false;
};

extern TForm1* Form1;
