#pragma once

// The key script of a replay: which keys go down or up, and when the
// application gains or loses the focus, before which Tick call. Lines read
//     <tick> <name> <value>
// with `#` starting a comment and blank lines ignored; ticks never decrease.

#include <cstdint>
#include <string>
#include <vector>

struct KeyEvent {
    std::int64_t tick = 0;  // applied before this Tick call (1-based)
    bool active = false;    // true: the application's focus changes, vk unused
    int vk = 0;             // virtual-key code of the key
    bool down = false;      // key down / application active
    int line = 0;           // line of the script it came from

    bool operator==(const KeyEvent&) const = default;
};

using KeyScript = std::vector<KeyEvent>;

// The virtual-key code of a script key name, or 0 when there is no such key.
int ScriptKeyCode(const std::string& name);

// Parses script text. Throws UsageError "<sourceName>:<line>: <what is wrong>".
KeyScript ParseScript(const std::string& text, const std::string& sourceName);

// Reads and parses a script file. Throws UsageError when it cannot be read.
KeyScript LoadScript(const std::string& fileName);
