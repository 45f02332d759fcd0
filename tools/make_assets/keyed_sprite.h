#pragma once

// Sprites are painted smooth at a multiple of their size and then reduced to
// hard-edged pixels on the key colour: a sprite drawn with a transparent
// colour has no partial transparency, and soft edges blended with the key
// would leave a pink fringe on screen.

#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>

namespace make_assets {

using Painting = std::function<void(QPainter&)>;

// Paints in a width x height unit space scaled up by `supersample`, onto a
// transparent ARGB32 picture of that larger size, antialiased.
QImage PaintSupersampled(int width, int height, int supersample, const Painting& paint);

// Reduces a supersampled painting to width x height: pixels covered at least
// half take the art's colour, the rest the key colour. With an outline colour,
// key pixels beside the art (4-neighbours) take it, so sprites read against
// the stars.
QImage ReduceToKeyed(const QImage& painting, int width, int height, std::optional<QColor> outline);

// Both steps at once.
QImage RenderKeyed(int width, int height, const Painting& paint, std::optional<QColor> outline);

}  // namespace make_assets
