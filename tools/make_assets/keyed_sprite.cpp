/*
 * Paints sprites smoothly at a larger size, then reduces them to hard-edged pixels on the key
 * colour, optionally adding a one-pixel outline. RenderKeyed chains PaintSupersampled into
 * ReduceToKeyed; the reduction treats alpha as coverage, so it needs a painting on a fully
 * transparent start.
 */
#include "keyed_sprite.h"

#include "art.h"

namespace make_assets {

namespace {

constexpr int defaultSupersample = 8;
// Coverage (of 255) from which a reduced pixel belongs to the art.
constexpr int coverageThreshold = 120;

}  // namespace

QImage PaintSupersampled(int width, int height, int supersample, const Painting& paint)
{
    QImage big(width * supersample, height * supersample, QImage::Format_ARGB32_Premultiplied);
    // Unpainted areas must have zero alpha, or they would count as covered after the reduction.
    big.fill(Qt::transparent);
    QPainter painter(&big);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painting code works in width x height units whatever the supersample factor.
    painter.scale(supersample, supersample);
    paint(painter);
    painter.end();
    return big;
}

QImage ReduceToKeyed(const QImage& painting, int width, int height, std::optional<QColor> outline)
{
    // Smooth scaling averages each block of subpixels, so alpha becomes coverage: with 8x8
    // subpixels, 32 of 64 covered gives alpha about 128 and is kept, 16 of 64 gives about 64 and
    // becomes key. Converting to unpremultiplied ARGB32 keeps edge colours from being darkened by
    // their coverage.
    const QImage small = painting.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    QImage sprite(width, height, QImage::Format_RGB32);
    sprite.fill(keyColour);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = small.pixel(x, y);
            if (qAlpha(p) >= coverageThreshold)
                sprite.setPixel(x, y, qRgb(qRed(p), qGreen(p), qBlue(p)));
        }
    }
    if (!outline)
        return sprite;

    // Tests run against this copy, so outline pixels set in this pass never count as art and the
    // outline stays one pixel wide.
    const QImage art = sprite.copy();
    auto isArt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && art.pixel(x, y) != keyColour;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isArt(x, y))
                continue;
            if (isArt(x - 1, y) || isArt(x + 1, y) || isArt(x, y - 1) || isArt(x, y + 1))
                sprite.setPixel(x, y, outline->rgb());
        }
    }
    return sprite;
}

QImage RenderKeyed(int width, int height, const Painting& paint, std::optional<QColor> outline)
{
    return ReduceToKeyed(PaintSupersampled(width, height, defaultSupersample, paint), width, height, outline);
}

}  // namespace make_assets
