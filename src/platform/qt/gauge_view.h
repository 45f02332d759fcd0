#pragma once

// The widget that shows a TGauge: a horizontal bar filled from the left in
// the gauge's bar colour over its background colour, without text, in the
// same colours whether the gauge is enabled or not (the game disables it
// when the player dies, and every later game must still show its hit points
// in green). The view touches the gauge only while painting, so the gauge
// may go first when the view goes right after it.

#include <QColor>
#include <QWidget>

class TGauge;

class TGaugeView : public QWidget {
    Q_OBJECT
public:
    TGaugeView(TGauge& gauge, QWidget* parent);
    ~TGaugeView() override;

    TGauge& Gauge() { return gauge; }

    // The width of the filled part for the gauge's progress.
    int BarWidth() const;
    QColor BarColor() const;
    QColor BackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TGauge& gauge;
};
