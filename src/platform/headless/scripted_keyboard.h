#pragma once

// A keyboard whose keys are held and released by a script or a test, and
// whose application is active until told otherwise.

#include "platform/services.h"

#include <bitset>

class ScriptedKeyboard : public KeyboardState {
public:
    bool IsKeyDown(int vk) const override { return vk >= 0 && vk < 256 && down.test(static_cast<std::size_t>(vk)); }
    bool IsApplicationActive() const override { return active; }

    void Press(int vk) { down.set(static_cast<std::size_t>(vk)); }
    void Release(int vk) { down.reset(static_cast<std::size_t>(vk)); }
    void Set(int vk, bool isDown) { down.set(static_cast<std::size_t>(vk), isDown); }
    void ReleaseAll() { down.reset(); }
    void SetActive(bool on) { active = on; }

private:
    std::bitset<256> down;
    bool active = true;
};
