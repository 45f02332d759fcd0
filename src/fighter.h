#pragma once

// The game's one window, Form1: the 500 x 700 playfield with the hit-point
// gauge under it, and the menu lying over the playfield (name edit, NEW
// GAME, the sound and MPF check boxes, the help text, the high-score
// table). It owns the game in progress and the high-score table, drives the
// game from a 10 ms timer and keeps the frame statistics the end of a game
// judges a score by. Its handlers catch nothing themselves: a failure that
// leaves one is shown in the standard error box and the handler's remaining
// steps are skipped.
//
// The game keeps running behind every box. Qt does not deliver a timer's
// next event while that timer's handler is still running, so the timer's
// handler never opens a box itself: what needs one (the end of a game with
// its MPF message or upload error, the error box of a failed event) runs
// from the event loop once the handler has returned, and the timer goes on
// under the box.

#include "highscore_table.h"
#include "platform/gauge.h"
#include "platform/image.h"

#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class BlockedCloseFilter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class TGaugeView;
class TImageView;
class TSpeedButton;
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

    // A request to close the window that arrives while a modal box blocks
    // it, which the toolkit would drop: the table is saved as at any close
    // and the program ends, boxes and all.
    void CloseWhileBlocked();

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

    TSpeedButton* Start;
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
    // A game that ended in a timer event, with the figures of that moment,
    // whose end (the score entering the table, then its submission or the
    // MPF message) has not run yet.
    struct EndedGame {
        std::int32_t score;
        std::string name;
        std::int64_t frameTimeSum;
        std::int64_t frameCount;
    };

    void CreateComponents();
    void MeasureFrame();
    void StepGame();
    // The player's game is over: the menu comes back and the end of the
    // game (table, submission) follows from the event loop.
    void EndGame();
    void BringBackMenu();
    void FinishGame();
    void TimerFailed(const std::string& message);
    void AbandonGame();

    std::deque<EndedGame> unfinishedEnds;
    // An error box of a failed timer event is open, or about to open: the
    // timer leaves the game alone until it is closed.
    bool timerErrorOpen = false;
    // The failures of this game whose box has been shown. A game that fails
    // the same way again would fail again and again (a sprite it cannot
    // load is needed at every shot), so it is given up.
    std::vector<std::string> failuresShown;
    bool closed = false;
    std::unique_ptr<BlockedCloseFilter> closeFilter;
};

extern TForm1* Form1;
