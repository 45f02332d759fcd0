#pragma once

// The real message boxes: modal QMessageBoxes over the active window. Each
// runs its own event loop, so the 10 ms timer goes on firing underneath,
// as the game expects while its end-of-game messages are open.

#include "platform/services.h"

class QtMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowException(const std::string& message) override;
};
