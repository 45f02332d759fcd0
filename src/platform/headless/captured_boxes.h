#pragma once

// Message boxes that are recorded instead of shown. `whileOpen`, when set,
// runs while a box would be open, the way timer events run under a real
// modal box.

#include "platform/services.h"

#include <functional>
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
    std::function<void()> whileOpen;

private:
    void Show(Box box)
    {
        boxes.push_back(std::move(box));
        if (whileOpen)
            whileOpen();
    }
};
