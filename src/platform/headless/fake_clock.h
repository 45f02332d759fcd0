#pragma once

// A millisecond clock that moves only when told to.

#include "platform/services.h"

class FakeClock : public TickSource {
public:
    std::uint32_t Milliseconds() const override { return now; }

    void Set(std::uint32_t milliseconds) { now = milliseconds; }
    void Advance(std::uint32_t milliseconds) { now += milliseconds; }

private:
    std::uint32_t now = 0;
};
