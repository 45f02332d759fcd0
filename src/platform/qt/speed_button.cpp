/*
 * Paints a button that shows only its caption. When it is enabled and pressed or hovered, it draws
 * a one-pixel frame, light at the top and left and dark at the bottom and right. The colours swap
 * while it is down, and the caption shifts one pixel right and down.
 */
#include "platform/qt/speed_button.h"

#include <QFontMetrics>
#include <QPainter>

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize TSpeedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // This is the caption's single-line extent plus 2 pixels on each side, leaving room for the
    // one-pixel frame.
    return metrics.size(Qt::TextSingleLine, text()) + QSize(4, 4);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const bool down = isDown();
    if (isEnabled() && (down || underMouse())) {
        // One pixel each way: light above and left, dark below and right
        // when raised; the other way round when sunken.
        QColor upper = palette().color(QPalette::Light);
        QColor lower = palette().color(QPalette::Dark);
        if (down)
            std::swap(upper, lower);
        painter.setPen(upper);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(lower);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(down ? area.translated(1, 1) : area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The frame depends on underMouse, so entering and leaving must repaint for it to appear and
// vanish.
void TSpeedButton::enterEvent(QEnterEvent* event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}
