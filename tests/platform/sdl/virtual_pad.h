#pragma once

// A game controller that exists only inside SDL: SDL's virtual joystick,
// attached like a pad plugged in and detached like one pulled out. Its
// buttons and axes go through SDL's own input path (the joystick layer,
// the controller mapping), exactly as a real pad's do. A "joystick" kind is
// no game controller and has no mapping.

#include <SDL.h>

class VirtualPad {
public:
    enum class Kind { Controller, Joystick };

    explicit VirtualPad(Kind kind = Kind::Controller)
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        if (kind == Kind::Controller) {
            description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
            description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
            description.name = "Virtual test pad";
        } else {
            description.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
            description.name = "Virtual flight stick";
        }
        const int index = started ? SDL_JoystickAttachVirtualEx(&description) : -1;
        if (index >= 0) {
            id = SDL_JoystickGetDeviceInstanceID(index);
            joystick = SDL_JoystickOpen(index);
        }
    }

    ~VirtualPad()
    {
        Detach();
        if (started)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return joystick != nullptr; }

    // Controller buttons and axes are numbered as SDL numbers them for a
    // game controller; the virtual controller's mapping keeps that order.
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    void Press(SDL_GameControllerButton button) { Button(button, true); }
    void Release(SDL_GameControllerButton button) { Button(button, false); }

    // A stick from -32768 to 32767; a trigger from -32768 (let go) to 32767 (fully in).
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }

    // Pulls the pad out.
    void Detach()
    {
        if (joystick == nullptr)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }

private:
    bool started = false;
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;
};
