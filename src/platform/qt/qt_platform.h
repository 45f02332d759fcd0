#pragma once

// The desktop's services put in force for the window: the keyboard filter
// with the game controllers beside it, the monotonic clock, the wave player
// and the message boxes. Create it after the QApplication and keep it for
// as long as the game runs; the services installed before are back when it
// goes.

#include "platform/qt/keyboard_and_pads.h"
#include "platform/qt/keyboard_filter.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/monotonic_clock.h"
#include "platform/qt/wave_player.h"

class QtPlatform {
public:
    QtPlatform();

    QtKeyboard keyboard;
    KeyboardAndPads keys{keyboard};  // what the game polls
    MonotonicClock clock;
    WavePlayer sound;
    QtMessageBoxes boxes;

private:
    ScopedPlatform scope;
};
