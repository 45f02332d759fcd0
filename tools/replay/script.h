#pragma once

// The key script of a replay: which keys go down or up, and when the
// application gains or loses the focus, before which Tick call. Lines read
//     <tick> <name> <value>
// with `#` starting a comment and blank lines ignored; ticks never decrease.
// A line is at most maxScriptLineLength bytes (its line feed not counted), so
// a file that never ends a line (/dev/zero) is refused at once instead of
// being read into memory without bound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KeyEvent {
    std::int64_t tick = 0;  // applied before this Tick call (1-based)
    bool active = false;    // true: the application's focus changes, vk unused
    int vk = 0;             // virtual-key code of the key
    bool down = false;      // key down / application active
    std::int64_t line = 0;  // line of the script it came from

    bool operator==(const KeyEvent&) const = default;
};

using KeyScript = std::vector<KeyEvent>;

inline constexpr std::size_t maxScriptLineLength = 4096;

// The virtual-key code of a script key name, or 0 when there is no such key.
int ScriptKeyCode(const std::string& name);

// Parses script text. Throws UsageError "<sourceName>:<line>: <what is wrong>".
KeyScript ParseScript(const std::string& text, const std::string& sourceName);

// Reads and parses a script file line by line as it comes, so a bad or
// overlong line stops the reading there. Throws UsageError when it cannot be
// read.
KeyScript LoadScript(const std::string& fileName);
