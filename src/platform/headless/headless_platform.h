#pragma once

// Every seam in its headless form, installed for the object's lifetime:
// the replay runner's platform, and the usual fixture of the tests.

#include "platform/headless/captured_boxes.h"
#include "platform/headless/fake_clock.h"
#include "platform/headless/recording_sound_player.h"
#include "platform/headless/scripted_keyboard.h"

class HeadlessPlatform {
public:
    HeadlessPlatform() : scope({&keyboard, &clock, &sound, &boxes}) {}

    ScriptedKeyboard keyboard;
    FakeClock clock;
    RecordingSoundPlayer sound;
    CapturedBoxes boxes;

private:
    ScopedPlatform scope;
};
