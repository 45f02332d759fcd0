/*
 * Loads a sprite bitmap with transparency on, draws a sprite centred on a point, and plays a game
 * sound unless the shared mute flag is set.
 */
#include "hra/sprite.h"

#include "hra/hra.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/rtl.h"
#include "platform/services.h"

namespace hra {

std::unique_ptr<TBitmap> LoadTransparentSprite(const std::string& fileName)
{
    auto sprite = std::make_unique<TBitmap>();
    sprite->LoadFromFile(fileName);
    sprite->SetTransparent(true);
    return sprite;
}

void DrawCentred(TCanvas& canvas, const TBitmap& sprite, double x, double y)
{
    const long double left = x - static_cast<long double>(sprite.Width() / 2);
    const long double top = y - static_cast<long double>(sprite.Height() / 2);
    canvas.Draw(static_cast<int>(Round(left)), static_cast<int>(Round(top)), sprite);
}

void PlayGameSound(const char* fileName)
{
    // Checked at each call, so a toggle by the S key or SetSound affects the very next sound.
    if (!mute) {
        sndPlaySound(fileName, SND_ASYNC | SND_NOWAIT);
    }
}

}  // namespace hra
