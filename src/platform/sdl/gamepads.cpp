#include "platform/sdl/gamepads.h"

#include "platform/sdl/sdl_library.h"
#include "platform/services.h"

#include <algorithm>

namespace {

constexpr int VK_A = 'A';
constexpr int VK_K = 'K';
constexpr int VK_P = 'P';
constexpr int VK_S = 'S';

bool Past(Sint16 value, bool negative)
{
    return negative ? value < -Gamepads::quarterTravel : value > Gamepads::quarterTravel;
}

}  // namespace

Gamepads::Gamepads() = default;

Gamepads::~Gamepads()
{
    for (const Pad& pad : pads)
        sdl->GameControllerClose(pad.controller);
    if (state == State::Running)
        sdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Start()
{
    sdl = SdlLibrary::Get();
    if (sdl == nullptr) {
        state = State::Unavailable;
        return false;
    }
    // SDL would otherwise catch SIGINT and SIGTERM for an event nobody
    // reads, and the game could no longer be stopped by them.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        state = State::Unavailable;
        return false;
    }
    state = State::Running;
    // Pads plugged in before now may or may not come as events; opening
    // twice is harmless, Open keeps one of each.
    for (int i = 0; i < sdl->NumJoysticks(); ++i)
        Open(i);
    return true;
}

void Gamepads::Open(int deviceIndex)
{
    if (!sdl->IsGameController(deviceIndex))
        return;
    const int id = sdl->JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || std::any_of(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; }))
        return;
    if (SDL_GameController* controller = sdl->GameControllerOpen(deviceIndex)) {
        Pad pad;
        pad.controller = controller;
        pad.id = id;
        pads.push_back(pad);
    }
}

void Gamepads::Close(int instanceId)
{
    const auto gone = std::remove_if(pads.begin(), pads.end(), [this, instanceId](const Pad& pad) {
        if (pad.id != instanceId)
            return false;
        sdl->GameControllerClose(pad.controller);
        return true;
    });
    pads.erase(gone, pads.end());
}

void Gamepads::Refresh(bool applicationActive)
{
    if (state == State::NotStarted && !Start())
        return;
    if (state != State::Running)
        return;

    // One pump reads every device; the events are then only looked at for
    // pads coming and going, their buttons are read as states below.
    sdl->PumpEvents();
    SDL_Event event;
    while (sdl->PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
            Open(event.cdevice.which);
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            Close(event.cdevice.which);
    }
    // A pad pulled out lets go of everything at once, even should its
    // removal not have come as an event yet.
    std::vector<int> detached;
    for (const Pad& pad : pads) {
        if (!sdl->GameControllerGetAttached(pad.controller))
            detached.push_back(pad.id);
    }
    for (int id : detached)
        Close(id);

    held.reset();
    for (Pad& pad : pads) {
        Read(pad, applicationActive);
        held |= pad.held;
    }
}

void Gamepads::Read(Pad& pad, bool applicationActive)
{
    SDL_GameController* controller = pad.controller;
    const auto button = [this, controller](SDL_GameControllerButton which) {
        return sdl->GameControllerGetButton(controller, which) != 0;
    };
    const Sint16 x = sdl->GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = sdl->GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);  // up is negative
    const Sint16 trigger = sdl->GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

    std::bitset<256>& keys = pad.held;
    keys.reset();
    keys.set(VK_LEFT, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || Past(x, true));
    keys.set(VK_RIGHT, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || Past(x, false));
    keys.set(VK_UP, button(SDL_CONTROLLER_BUTTON_DPAD_UP) || Past(y, true));
    keys.set(VK_DOWN, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || Past(y, false));
    keys.set(VK_CONTROL, button(SDL_CONTROLLER_BUTTON_A) || Past(trigger, false));
    keys.set(VK_A, button(SDL_CONTROLLER_BUTTON_X));
    keys.set(VK_S, button(SDL_CONTROLLER_BUTTON_BACK));
    // Self-destruction wants two buttons, so that no single slip ends a game.
    keys.set(VK_K, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) && button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));

    // What a holding of Start means is settled when it goes down: in the
    // menu it starts a game and is no P, or the new game would begin
    // paused; in a game it is P until let go. In the menu it counts only
    // while the window has the focus, as Enter does.
    const bool start = button(SDL_CONTROLLER_BUTTON_START);
    if (start && !pad.startDown) {
        const bool enter = startIsEnter && startIsEnter();
        pad.startIsP = !enter;
        if (enter && applicationActive)
            ++enterPresses;
    }
    pad.startDown = start;
    keys.set(VK_P, start && pad.startIsP);
}

bool Gamepads::IsKeyDown(int vk) const { return vk > 0 && vk < 256 && held.test(static_cast<std::size_t>(vk)); }

int Gamepads::TakeEnterPresses()
{
    const int presses = enterPresses;
    enterPresses = 0;
    return presses;
}
