#pragma once

// The failures the game reports. Every handler of the window lets them pass
// to one place that shows the message in the standard error box; the message
// texts are the ones the player sees.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text-file error, carrying the run-time library's text
// ("File not found", "File access denied", "Invalid numeric input", ...).
class EInOutError : public Exception {
public:
    EInOutError(int errorCode, const std::string& message) : Exception(message), errorCode(errorCode) {}
    int errorCode;
};

// A sprite file that cannot be opened: "Cannot open file <name>".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that holds no usable bitmap: "Bitmap image is not valid".
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Floating-point division by zero ("Floating point division by zero") and
// 0/0 ("Invalid floating point operation").
class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public Exception {
public:
    using Exception::Exception;
};
