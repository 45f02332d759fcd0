#pragma once

// The game controllers plugged in, read through SDL's game controller
// subsystem (no SDL window, video or audio): a pad is another way of
// holding the game's keys. Any pad SDL knows works as soon as it is
// plugged in, also in the middle of a game, and several at once; a key is
// held while any pad holds it. A pad pulled out lets go of everything it
// held at once. Joysticks that are not game controllers are ignored.
//
//   D-pad, or the left stick past a quarter of its travel   arrow keys
//   A (bottom face button), or the right trigger past a quarter   Ctrl
//   X (left face button)                                    A (autofire)
//   Start                          P during a game; Enter in the menu
//   Back                                                    S (sound)
//   both shoulder buttons held together                     K
//
// Nothing of SDL is loaded or started before the first Refresh, so a
// program that never reads the pads never pays for it; if SDL cannot be
// loaded or started, there are no pads, silently. One object per program: it owns SDL's controller subsystem.

#include <bitset>
#include <functional>
#include <vector>

struct SdlLibrary;
struct _SDL_GameController;

class Gamepads {
public:
    // How far a stick or trigger must move, past a quarter of its travel.
    static constexpr int quarterTravel = 32768 / 4;

    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Reads every pad now: pads plugged in or pulled out since the last
    // reading, then what each one holds. The first call starts SDL.
    // `applicationActive` tells whether a press of Start in the menu counts.
    void Refresh(bool applicationActive);

    // Whether any pad holds the key with this virtual-key code.
    bool IsKeyDown(int vk) const;

    // The game controllers in use.
    int Count() const { return static_cast<int>(pads.size()); }

    // Asked when Start goes down: whether the window shows its menu, where
    // Start acts as Enter rather than as P. Without it Start is always P.
    std::function<bool()> startIsEnter;

    // Presses of Start taken as Enter, with the application active, since
    // the last call.
    int TakeEnterPresses();

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int id = -1;              // SDL's instance id, unique while the program runs
        bool startDown = false;   // Start was down at the previous reading
        bool startIsP = false;    // this holding of Start is P
        std::bitset<256> held;    // virtual-key codes
    };

    bool Start();
    void Open(int deviceIndex);
    void Close(int instanceId);
    void Read(Pad& pad, bool applicationActive);

    enum class State { NotStarted, Running, Unavailable } state = State::NotStarted;
    const SdlLibrary* sdl = nullptr;
    std::vector<Pad> pads;
    std::bitset<256> held;  // what any pad holds
    int enterPresses = 0;
};
