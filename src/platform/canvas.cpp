#include "platform/canvas.h"

#include "platform/bitmap.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace {

// Past this many steps the list is carried out, so that a picture drawn on
// for long without ever being covered whole keeps no long list.
constexpr std::size_t maxSteps = 4096;

}  // namespace

void TCanvas::Draw(int left, int top, const TBitmap& bitmap)
{
    const QImage& source = bitmap.DrawingPicture();
    if (source.isNull())
        return;
    const QRect placed(left, top, source.width(), source.height());
    if (!placed.intersects(QRect(QPoint(), size)))
        return;

    Step step{source, {left, top}, bitmap.Transparent()};
    if (!step.transparent && FullWidth(step)) {
        // What an opaque bitmap covers, alone or with the opaque band
        // drawn just before it, no longer shows.
        if (placed.top() <= 0 && placed.bottom() >= size.height() - 1) {
            steps.clear();
            targetCovered = true;
        } else if (!steps.empty() && !steps.back().transparent && FullWidth(steps.back())
                   && CoversAllRows(steps.back(), step)) {
            steps.erase(steps.begin(), steps.end() - 1);
            targetCovered = true;
        }
    }
    steps.push_back(std::move(step));
    if (steps.size() > maxSteps)
        Target();
}

QImage& TCanvas::Target()
{
    if (target.isNull()) {
        target = QImage(size, QImage::Format_RGB32);
        target.fill(Qt::black);
    }
    for (const Step& step : steps)
        Apply(step);
    steps.clear();
    targetCovered = false;
    return target;
}

void TCanvas::PaintOn(QPainter& painter, const QRect& area) const
{
    const QRect shown = area & QRect(QPoint(), size);
    if (shown.isEmpty())
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (!targetCovered) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (target.isNull())
            painter.fillRect(shown, Qt::black);
        else
            painter.drawImage(shown.topLeft(), target, shown);
    }
    for (const Step& step : steps) {
        const QRect part = shown & QRect(step.at, step.picture.size());
        if (part.isEmpty())
            continue;
        // An opaque bitmap replaces what lies beneath; a transparent one
        // has only alpha 0 or 255, so drawing it over leaves the pixels of
        // alpha 0 alone and puts the others exactly.
        painter.setCompositionMode(step.transparent ? QPainter::CompositionMode_SourceOver
                                                    : QPainter::CompositionMode_Source);
        painter.drawImage(part.topLeft(), step.picture, part.translated(-step.at));
    }
    painter.setCompositionMode(mode);
}

void TCanvas::Apply(const Step& step)
{
    const QImage& source = step.picture;
    const int left = step.at.x();
    const int top = step.at.y();

    // Clip the bitmap's rectangle to the surface.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + source.width(), target.width());
    const int y1 = std::min(top + source.height(), target.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - top)) + (x0 - left);
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y)) + x0;
        if (!step.transparent) {
            std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < x1 - x0; ++x) {
            if (qAlpha(from[x]) != 0)
                to[x] = from[x] | 0xFF000000u;
        }
    }
}

bool TCanvas::FullWidth(const Step& step) const
{
    return step.at.x() <= 0 && step.at.x() + step.picture.width() >= size.width();
}

bool TCanvas::CoversAllRows(const Step& first, const Step& second) const
{
    // Two bands of rows, clipped to the picture, that meet or overlap and
    // reach from its first row to its last.
    const int top1 = std::max(first.at.y(), 0), end1 = std::min(first.at.y() + first.picture.height(), size.height());
    const int top2 = std::max(second.at.y(), 0), end2 = std::min(second.at.y() + second.picture.height(), size.height());
    const int upperTop = std::min(top1, top2);
    const int upperEnd = top1 <= top2 ? end1 : end2;
    const int lowerTop = top1 <= top2 ? top2 : top1;
    const int lowerEnd = top1 <= top2 ? end2 : end1;
    return upperTop == 0 && lowerTop <= upperEnd && std::max(upperEnd, lowerEnd) >= size.height();
}
