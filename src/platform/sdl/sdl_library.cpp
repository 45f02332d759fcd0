/*
 * Finds SDL2's calls at run time by opening its shared library with dlopen and looking each call
 * up with dlsym into one static SdlLibrary. Get runs the loading once, on its first call, and
 * hands every later caller the same pointer, or null when the library is absent or lacks any call.
 */
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

namespace {

template <class Function>
bool Find(void* library, const char* name, Function& function)
{
    // dlsym gives an untyped pointer; the cast gives it the type of the member passed in, so each
    // member's declared type fixes the call's signature.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loads the library and finds every call, or gives null.
const SdlLibrary* Load()
{
    // The name of SDL2's run-time library on every Linux distribution.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static SdlLibrary calls;
    // The chain stops at the first call not found, and that single missing call makes the whole
    // library null for every caller.
    const bool found = Find(library, "SDL_SetHint", calls.SetHint) &&
                       Find(library, "SDL_InitSubSystem", calls.InitSubSystem) &&
                       Find(library, "SDL_QuitSubSystem", calls.QuitSubSystem) &&
                       Find(library, "SDL_NumJoysticks", calls.NumJoysticks) &&
                       Find(library, "SDL_IsGameController", calls.IsGameController) &&
                       Find(library, "SDL_JoystickGetDeviceInstanceID", calls.JoystickGetDeviceInstanceID) &&
                       Find(library, "SDL_GameControllerOpen", calls.GameControllerOpen) &&
                       Find(library, "SDL_GameControllerClose", calls.GameControllerClose) &&
                       Find(library, "SDL_GameControllerGetAttached", calls.GameControllerGetAttached) &&
                       Find(library, "SDL_GameControllerGetButton", calls.GameControllerGetButton) &&
                       Find(library, "SDL_GameControllerGetAxis", calls.GameControllerGetAxis) &&
                       Find(library, "SDL_PumpEvents", calls.PumpEvents) &&
                       Find(library, "SDL_PeepEvents", calls.PeepEvents);
    // The library stays loaded for the program's life: SDL keeps state in it.
    return found ? &calls : nullptr;
}

}  // namespace

const SdlLibrary* SdlLibrary::Get()
{
    // A function-local static is set up once, so Load runs at most once: a failed load is
    // remembered and never tried again.
    static const SdlLibrary* const library = Load();
    return library;
}
