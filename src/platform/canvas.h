#pragma once

// The drawing surface of an off-screen picture. Draw copies a bitmap onto it
// at its top-left corner, clipped to the surface, leaving out the transparent
// pixels of a transparent bitmap.
//
// The copies are kept as a list of steps and carried out only when the
// picture is read (Target) or shown (PaintOn). The game draws its whole
// scrolling background every tick, so what it drew the tick before is
// covered at once and dropped from the list; shown on the screen, each step
// goes straight into the window's own buffer, so a frame is copied once on
// its way to the screen instead of twice.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

class QPainter;
class QRect;
class TBitmap;

class TCanvas {
public:
    // A black RGB32 surface of this size. Its pixels are made only when they
    // are first needed: a window that shows the steps themselves never
    // needs them.
    TCanvas(int width, int height) : size(width, height) {}

    int Width() const { return size.width(); }
    int Height() const { return size.height(); }

    void Draw(int left, int top, const TBitmap& bitmap);

    // The picture with everything drawn so far; it may be changed directly.
    QImage& Target();

    // Paints `area` of the picture, as Target would give it, onto the
    // painter at the same place, leaving the picture itself as it is.
    void PaintOn(QPainter& painter, const QRect& area) const;

    // Steps waiting to be carried out (for tests).
    std::size_t PendingSteps() const { return steps.size(); }

private:
    struct Step {
        QImage picture;  // opaque RGB32, or premultiplied with alpha 0 or 255
        QPoint at;
        bool transparent;
    };

    void Apply(const Step& step);
    bool CoversAllRows(const Step& first, const Step& second) const;
    bool FullWidth(const Step& step) const;

    QSize size;
    QImage target;  // null until first needed, black then
    std::vector<Step> steps;
    bool targetCovered = false;  // the steps hide every pixel of the target
};
