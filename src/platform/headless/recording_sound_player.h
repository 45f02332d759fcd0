#pragma once

// A sound player that plays nothing and remembers every call in order.

#include "platform/services.h"

#include <string>
#include <vector>

class RecordingSoundPlayer : public SoundPlayer {
public:
    struct Call {
        std::string fileName;
        unsigned flags;
        bool operator==(const Call&) const = default;
    };

    bool Play(const std::string& fileName, unsigned flags) override
    {
        calls.push_back({fileName, flags});
        return true;
    }

    std::vector<Call> calls;
};
