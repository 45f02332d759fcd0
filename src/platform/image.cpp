#include "platform/image.h"

TImage::TImage(int width, int height) : picture(width, height, QImage::Format_RGB32)
{
    picture.fill(Qt::black);
}

void TImage::Repaint()
{
    ++repaints;
    if (onRepaint)
        onRepaint();
}
