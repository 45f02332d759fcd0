#pragma once

// Helpers every ship and shot shares: loading its own sprite and drawing it
// centred on its position.

#include <memory>
#include <string>

class TBitmap;
class TCanvas;

namespace hra {

// A new bitmap loaded from the file, drawn without its lower-left pixel's
// colour. Raises the platform's load error; nothing is kept on failure.
std::unique_ptr<TBitmap> LoadTransparentSprite(const std::string& fileName);

// Draws the sprite with its centre on (x, y). The corner is x - (w div 2)
// rounded half to even, so a centre on a half pixel lands on the even side.
void DrawCentred(TCanvas& canvas, const TBitmap& sprite, double x, double y);

// The sound every game sound goes out with: in the background, and given up
// at once when the device is busy. Nothing plays while the game is muted.
void PlayGameSound(const char* fileName);

}  // namespace hra
