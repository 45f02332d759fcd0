#include "platform/qt/qt_platform.h"

#include "asset_names.h"

QtPlatform::QtPlatform() : scope({&keys, &clock, &sound, &boxes})
{
    // Every sound the game plays is in the start-up list; decoding them now
    // keeps the first hit of a game from waiting for the decoder.
    for (const char* fileName : asset::startupSounds)
        sound.Preload(fileName);
}
