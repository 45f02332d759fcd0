#include "platform/canvas.h"

#include "platform/bitmap.h"

#include <QImage>

#include <algorithm>
#include <cstring>

void TCanvas::Draw(int left, int top, const TBitmap& bitmap)
{
    const QImage& source = bitmap.DrawingPicture();
    if (source.isNull())
        return;

    // Clip the bitmap's rectangle to the surface.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + source.width(), target.width());
    const int y1 = std::min(top + source.height(), target.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    const bool transparent = bitmap.Transparent();
    for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - top)) + (x0 - left);
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y)) + x0;
        if (!transparent) {
            std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < x1 - x0; ++x) {
            if (qAlpha(from[x]) != 0)
                to[x] = from[x] | 0xFF000000u;
        }
    }
}
