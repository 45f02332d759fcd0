// Score digits: seven-segment LED figures in the game's green, each lit
// segment edged in black so the score reads over bright stars.

#include "art.h"
#include "keyed_sprite.h"

#include <QPolygonF>

#include <array>

namespace make_assets {

namespace {

const QColor litSegment(8, 228, 143);
const QColor digitOutline(0, 16, 10);

// Segments a..g: top, upper right, lower right, bottom, lower left,
// upper left, middle.
constexpr std::array<unsigned, 10> segmentsOf{
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};

// A segment with pointed ends, from (x0, y0) to (x1, y1), horizontal or
// vertical, `thickness` across.
QPolygonF Segment(double x0, double y0, double x1, double y1, double thickness)
{
    const double h = thickness / 2;
    if (y0 == y1)
        return QPolygonF({{x0, y0}, {x0 + h, y0 - h}, {x1 - h, y0 - h}, {x1, y0}, {x1 - h, y0 + h}, {x0 + h, y0 + h}});
    return QPolygonF({{x0, y0}, {x0 + h, y0 + h}, {x0 + h, y1 - h}, {x0, y1}, {x0 - h, y1 - h}, {x0 - h, y0 + h}});
}

void PaintDigit(QPainter& p, int digit)
{
    // Inside a 1-pixel margin, which the outline takes.
    const double left = 2.2, right = digitWidth - 2.2;
    const double top = 2.2, middle = digitHeight / 2.0, bottom = digitHeight - 2.2;
    const double t = 2.0, gap = 0.35;
    const std::array<QPolygonF, 7> segments{
        Segment(left + gap, top, right - gap, top, t),
        Segment(right, top + gap, right, middle - gap, t),
        Segment(right, middle + gap, right, bottom - gap, t),
        Segment(left + gap, bottom, right - gap, bottom, t),
        Segment(left, middle + gap, left, bottom - gap, t),
        Segment(left, top + gap, left, middle - gap, t),
        Segment(left + gap, middle, right - gap, middle, t),
    };
    p.setPen(Qt::NoPen);
    p.setBrush(litSegment);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if ((segmentsOf[static_cast<std::size_t>(digit)] >> s) & 1U)
            p.drawPolygon(segments[s]);
    }
}

}  // namespace

QImage MakeDigit(int digit)
{
    return RenderKeyed(digitWidth, digitHeight, [digit](QPainter& p) { PaintDigit(p, digit); }, digitOutline);
}

}  // namespace make_assets
