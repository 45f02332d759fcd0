#pragma once

// The real millisecond clock: the system's monotonic clock (time since the
// machine started, never set back), cut to 32 bits so that it wraps like
// the Windows tick count the frame timer was written against.

#include "platform/services.h"

class MonotonicClock : public TickSource {
public:
    std::uint32_t Milliseconds() const override;
};
