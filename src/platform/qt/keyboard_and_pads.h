#pragma once

// What the game polls: a key is held while the keyboard or any game
// controller holds it, so a key held on both counts once, and the game's
// own rules (a press reported once per holding, arrows ignored while the
// application is inactive) apply to pads as they do to keys.
//
// The pads are read when the game polls them, once for all the polls of a
// tick, so each tick sees them as they are then; a small timer reads them
// in between as well, for pads plugged in or pulled out and for Start in
// the menu, when no game polls. The timer's first reading, which starts
// SDL, comes a moment after the window is up, not on the way to it.

#include "platform/sdl/gamepads.h"
#include "platform/services.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QtKeyboard;

class KeyboardAndPads : public QObject, public KeyboardState {
    Q_OBJECT
public:
    // The keyboard is not owned and must outlive this.
    explicit KeyboardAndPads(QtKeyboard& keyboard);

    bool IsKeyDown(int vk) const override;
    bool IsApplicationActive() const override;

    // Run from the event loop, never inside a tick, once for each press of
    // Start that the menu takes as Enter.
    std::function<void()> onEnter;

    Gamepads pads;

    static constexpr int firstReadingMs = 250;
    static constexpr int readingIntervalMs = 10;

private:
    void Read();

    QtKeyboard& keyboard;
    QTimer timer;
    std::chrono::steady_clock::time_point lastPollReading{};  // asked for by the game
};
