#pragma once

// A flat speed button, as NEW GAME is designed: only its caption, in the
// button text colour, over whatever lies behind it (the playfield shows
// through). With the pointer over it a thin raised edge appears, and while
// it is held down a thin sunken one with the caption moved a pixel; it
// never takes the focus.

#include <QAbstractButton>

class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
