#include "hra/hra.h"

#include "platform/services.h"

bool mute = false;
bool badSprite = false;
std::array<bool, 26> keyLatch{};

bool KeyDown(std::int32_t vk)
{
    return GetAsyncKeyState(vk) < 0;
}

bool KeyPressed(std::uint8_t vk)
{
    // One report per holding of the key. Seeing it up, or the application in
    // the background, re-arms the latch; so does nothing else, because the
    // latch only changes when the key is asked about.
    bool& latch = keyLatch.at(vk - 'A');
    if (KeyDown(vk) && ApplicationActive()) {
        const bool fresh = !latch;
        latch = true;
        return fresh;
    }
    latch = false;
    return false;
}
