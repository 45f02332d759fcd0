#pragma once

// The drawing surface of an off-screen picture. Draw copies a bitmap onto it
// at its top-left corner, clipped to the surface, leaving out the transparent
// pixels of a transparent bitmap.

class QImage;
class TBitmap;

class TCanvas {
public:
    explicit TCanvas(QImage& target) : target(target) {}

    void Draw(int left, int top, const TBitmap& bitmap);

    QImage& Target() { return target; }

private:
    QImage& target;
};
