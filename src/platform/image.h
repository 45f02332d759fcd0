#pragma once

// The playfield picture: an off-screen RGB32 image the game draws on, and a
// repaint request the window answers by showing it.

#include "platform/canvas.h"

#include <QImage>

#include <functional>

class TImage {
public:
    TImage(int width, int height);

    int Width() const { return picture.width(); }
    int Height() const { return picture.height(); }
    TCanvas& Canvas() { return canvas; }
    const QImage& Picture() const { return picture; }

    // Asks the view to show the picture now; counted for tests.
    void Repaint();
    int RepaintCount() const { return repaints; }
    void SetRepaintHandler(std::function<void()> handler) { onRepaint = std::move(handler); }

private:
    QImage picture;
    TCanvas canvas{picture};
    std::function<void()> onRepaint;
    int repaints = 0;
};
