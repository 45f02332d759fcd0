// The replay runner's key script reader under libFuzzer: whatever bytes a
// script holds, reading it gives events or raises UsageError naming the
// script and a line, and never crashes nor grows without bound. Reading the
// text whole and reading it from a file as it comes, chunk by chunk, give the
// same events or the same error; no accepted script has a line over the
// bound, a tick below 1 or a tick that goes back.

#include "options.h"
#include "script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The file each input is written to, in a folder of the fuzzer's own.
std::string ScratchFile()
{
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp"))
        + "/vexolan-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern + "/keys.txt";
}

struct Outcome {
    KeyScript events;
    std::optional<std::string> error;

    bool operator==(const Outcome&) const = default;
};

template <typename Read>
Outcome Try(Read read)
{
    Outcome outcome;
    try {
        outcome.events = read();
    } catch (const UsageError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = ScratchFile();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    Require(std::fclose(file) == 0);

    const Outcome whole = Try([&] { return ParseScript(text, path); });
    const Outcome streamed = Try([&] { return LoadScript(path); });
    Require(whole == streamed);

    if (whole.error) {
        Require(whole.error->rfind(path + ":", 0) == 0);
        return 0;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        Require(rest.substr(0, end).size() <= maxScriptLineLength);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::int64_t previousTick = 1;
    std::int64_t previousLine = 0;
    for (const KeyEvent& event : whole.events) {
        Require(event.tick >= previousTick);
        Require(event.line > previousLine);
        // A key event names one of the keys the game polls.
        Require(event.active || event.vk == ScriptKeyCode("ctrl") || event.vk == ScriptKeyCode("left")
                || event.vk == ScriptKeyCode("up") || event.vk == ScriptKeyCode("right")
                || event.vk == ScriptKeyCode("down") || event.vk == ScriptKeyCode("a") || event.vk == ScriptKeyCode("p")
                || event.vk == ScriptKeyCode("s") || event.vk == ScriptKeyCode("k"));
        Require(event.active || event.vk != 0);
        previousTick = event.tick;
        previousLine = event.line;
    }
    return 0;
}
