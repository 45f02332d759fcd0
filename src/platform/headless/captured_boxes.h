#pragma once

// Message boxes that are recorded instead of shown. Nothing runs "under"
// them: what the game does while a real box is open is a matter of the real
// event loop, and is tested there.

#include "platform/services.h"

#include <string>
#include <vector>

class CapturedBoxes : public MessageBoxes {
public:
    enum class Kind { Message, Error, Exception };
    struct Box {
        Kind kind;
        std::string caption;
        std::string text;
        bool operator==(const Box&) const = default;
    };

    void ShowMessage(const std::string& text) override { Show({Kind::Message, ApplicationTitle(), text}); }
    void ShowError(const std::string& caption, const std::string& text) override
    {
        Show({Kind::Error, caption, text});
    }
    void ShowException(const std::string& message) override
    {
        Show({Kind::Exception, ApplicationTitle(), ExceptionBoxText(message)});
    }

    std::vector<Box> boxes;

private:
    void Show(Box box) { boxes.push_back(std::move(box)); }
};
