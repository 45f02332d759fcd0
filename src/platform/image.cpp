/*
 * Builds the playfield's canvas and counts each repaint request before forwarding it.
 */
#include "platform/image.h"

TImage::TImage(int width, int height) : canvas(width, height) {}

void TImage::Repaint()
{
    ++repaints;
    if (onRepaint)
        onRepaint();
}
