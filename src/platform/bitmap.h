#pragma once

// A bitmap loaded from a file of the working directory, drawn with or
// without a transparent colour. Each sprite owns its own TBitmap; decoded
// pictures are shared behind the scenes (keyed by the file's name, size and
// modification time), so making a shot every tick never decodes a file again
// unless it changed.

#include "platform/color.h"

#include <QImage>

#include <string>

class TBitmap {
public:
    // Raises EFOpenError "Cannot open file <name>" when the file cannot be
    // opened and EInvalidGraphic "Bitmap image is not valid" when it holds no
    // bitmap. On failure the bitmap keeps its previous picture.
    void LoadFromFile(const std::string& fileName);

    int Width() const { return picture.width(); }
    int Height() const { return picture.height(); }

    // With Transparent on, drawing leaves out the pixels of the transparent
    // colour. That colour is the lower-left pixel's until set.
    bool Transparent() const { return transparent; }
    void SetTransparent(bool on);
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    // The picture as loaded (RGB32).
    const QImage& Picture() const { return picture; }
    // The picture as drawn: when Transparent is on, premultiplied ARGB32
    // with the transparent pixels 0 (alpha 0) and the others at alpha 255;
    // else the picture itself.
    const QImage& DrawingPicture() const;

private:
    QImage picture;
    bool transparent = false;
    bool fixedTransparentColor = false;
    TColor transparentColor = 0;
    mutable QImage masked;
    mutable bool maskedValid = false;
};
