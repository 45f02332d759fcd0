#pragma once

// The few calls of SDL2 that reading game controllers takes, found in the
// SDL library when it is first needed rather than when the program starts:
// the game's start-up does not wait for SDL and the libraries it pulls in,
// and a machine without SDL simply has no pads.

#include <SDL.h>

struct SdlLibrary {
    // The library of this process, loaded on the first call; null when it
    // cannot be loaded or lacks a call.
    static const SdlLibrary* Get();

    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_NumJoysticks) NumJoysticks;
    decltype(&::SDL_IsGameController) IsGameController;
    decltype(&::SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen;
    decltype(&::SDL_GameControllerClose) GameControllerClose;
    decltype(&::SDL_GameControllerGetAttached) GameControllerGetAttached;
    decltype(&::SDL_GameControllerGetButton) GameControllerGetButton;
    decltype(&::SDL_GameControllerGetAxis) GameControllerGetAxis;
    decltype(&::SDL_PumpEvents) PumpEvents;
    decltype(&::SDL_PeepEvents) PeepEvents;
};
