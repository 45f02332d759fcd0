/*
 * Paints a TGauge's background colour over the whole widget, then its bar colour from the left
 * over a width scaled by progress; each gauge change queues a repaint.
 */
#include "platform/qt/gauge_view.h"

#include "platform/gauge.h"

#include <QPainter>
#include <QPointer>

namespace {

QColor ColorOf(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

}  // namespace

TGaugeView::TGaugeView(TGauge& gauge, QWidget* parent) : QWidget(parent), gauge(gauge)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // As with the playfield: the gauge may go before its view.
    gauge.SetChangeHandler([view = QPointer<TGaugeView>(this)] {
        if (view)
            view->update();
    });
}

TGaugeView::~TGaugeView() = default;

int TGaugeView::BarWidth() const
{
    // Max minus min is taken in long long so it cannot overflow int. For example, width 200, min
    // 0, max 50 and progress 25 give 200*25/50 = 100 pixels; an empty or inverted range gives no
    // bar.
    const long long range = static_cast<long long>(gauge.MaxValue()) - gauge.MinValue();
    if (range <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(width()) * (gauge.Progress() - gauge.MinValue()) / range);
}

QColor TGaugeView::BarColor() const { return ColorOf(gauge.ForeColor()); }

QColor TGaugeView::BackgroundColor() const { return ColorOf(gauge.BackColor()); }

void TGaugeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BackgroundColor());
    painter.fillRect(QRect(0, 0, BarWidth(), height()), BarColor());
}
