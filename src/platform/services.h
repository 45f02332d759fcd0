#pragma once

// The seams between the game and the desktop: keyboard state, the
// millisecond clock, the sound player and the message boxes. The window
// installs the real ones; the replay runner and the tests install scripted
// or recording ones, so the game world runs headless and repeatably.
//
// The free functions below are what the game calls; they read whatever is
// installed in Platform(). With nothing installed, no key is down, the
// application is active, the clock stands at 0, sounds are dropped and boxes
// are written to standard error.

#include <cstdint>
#include <string>

// Virtual-key codes the game polls.
enum : int {
    VK_CONTROL = 17,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
};

// sndPlaySound flags.
enum : unsigned {
    SND_SYNC = 0x0000,
    SND_ASYNC = 0x0001,
    SND_NODEFAULT = 0x0002,
    SND_NOWAIT = 0x2000,
};

class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // Whether the key with this virtual-key code is held at this moment.
    virtual bool IsKeyDown(int vk) const = 0;
    // Whether the application has the focus.
    virtual bool IsApplicationActive() const = 0;
};

class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds from a monotonic clock, wrapping at 2^32.
    virtual std::uint32_t Milliseconds() const = 0;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the wave file `fileName` of the working directory and returns at
    // once. One voice: a new sound cuts off the one playing. Returns whether
    // playing started.
    virtual bool Play(const std::string& fileName, unsigned flags) = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A modal box with the text, one OK button and the application title.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal error box with its own caption and one OK button.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // The standard error box for an exception that left a handler: the
    // message with a full stop added when it lacks one, the application title
    // as caption, an error icon.
    virtual void ShowException(const std::string& message) = 0;
};

struct PlatformServices {
    KeyboardState* keyboard = nullptr;
    TickSource* clock = nullptr;
    SoundPlayer* sound = nullptr;
    MessageBoxes* boxes = nullptr;
};

// The services in force. Installing is the owner's job (the window at start,
// a test fixture, the replay runner); the pointers are not owned.
PlatformServices& Platform();

// Installs services for the lifetime of the object and restores the previous
// ones afterwards.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const PlatformServices& services);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    PlatformServices previous;
};

// What the game calls.
std::int16_t GetAsyncKeyState(int vk);  // negative while the key is down
bool ApplicationActive();
std::uint32_t GetTickCount();
bool sndPlaySound(const std::string& fileName, unsigned flags);
void ShowMessage(const std::string& text);
void ShowErrorBox(const std::string& caption, const std::string& text);
void ShowException(const std::string& message);

// The application title the boxes carry: the program file's name up to its
// first full stop, all but its first character in lower case ("Vexolan").
std::string ApplicationTitle();
// The message of the standard error box: a full stop is added when missing.
std::string ExceptionBoxText(const std::string& message);
