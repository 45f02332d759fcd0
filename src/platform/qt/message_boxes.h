#pragma once

// The real message boxes: modal QMessageBoxes over the active window. Each
// runs an event loop of its own until it is closed, and timers go on firing
// in it, with one exception: Qt does not deliver a timer's next event while
// that timer's handler is still running. A box opened from inside the
// 10 ms timer's handler would therefore stop the game behind it; the
// window opens its boxes only after that handler has returned.

#include "platform/services.h"

class QtMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowException(const std::string& message) override;
};
