#pragma once

// The desktop's services put in force for the window: the keyboard filter,
// the monotonic clock, the wave player and the message boxes. Create it
// after the QApplication and keep it for as long as the game runs; the
// services installed before are back when it goes.

#include "platform/qt/keyboard_filter.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/monotonic_clock.h"
#include "platform/qt/wave_player.h"

class QtPlatform {
public:
    QtPlatform();

    QtKeyboard keyboard;
    MonotonicClock clock;
    WavePlayer sound;
    QtMessageBoxes boxes;

private:
    ScopedPlatform scope;
};
