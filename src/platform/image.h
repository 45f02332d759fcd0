#pragma once

// The playfield picture: an off-screen RGB32 image the game draws on (black
// to begin with), and a repaint request the window answers by showing it.

#include "platform/canvas.h"

#include <QImage>

#include <functional>

class TImage {
public:
    TImage(int width, int height);

    int Width() const { return canvas.Width(); }
    int Height() const { return canvas.Height(); }
    TCanvas& Canvas() { return canvas; }
    // The picture with everything drawn on it so far.
    const QImage& Picture() const { return canvas.Target(); }

    // Asks the view to show the picture now; counted for tests.
    void Repaint();
    int RepaintCount() const { return repaints; }
    void SetRepaintHandler(std::function<void()> handler) { onRepaint = std::move(handler); }

private:
    mutable TCanvas canvas;  // carries out its drawing when the picture is read
    std::function<void()> onRepaint;
    int repaints = 0;
};
