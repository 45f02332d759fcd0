#pragma once

// The widget that shows a TImage: it paints what was drawn on the image
// (straight from the canvas's drawing steps) and repaints when the game asks
// the image to. It owns nothing of the picture. The view touches the image only while painting, so the image may
// go first when the view goes right after it, as the window's children do.

#include <QWidget>

class TImage;

class TImageView : public QWidget {
    Q_OBJECT
public:
    TImageView(TImage& image, QWidget* parent);
    ~TImageView() override;

    TImage& Image() { return image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TImage& image;
};
