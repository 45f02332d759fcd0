// The high-score loader under libFuzzer: whatever bytes stand in
// "highscor.es", the load either fills the table or raises EInOutError, and
// never crashes. A table that loaded is saved and loaded back unchanged.

#include "highscore_table.h"

#include "platform/exceptions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

constexpr char heading[] = "       Highscores:";

// The fuzzer works in a folder of its own, made once.
bool EnterScratchFolder()
{
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp"))
        + "/vexolan-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0)
        std::abort();
    return true;
}

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool inScratchFolder = EnterScratchFolder();
    (void)inScratchFolder;
    if (std::FILE* file = std::fopen(THighscoreTable::fileName, "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        std::abort();
    }

    THighscoreTable table;
    std::string display;
    bool loaded = true;
    try {
        table.Load(display);
    } catch (const EInOutError& error) {
        Require(error.Message() == "Invalid numeric input");
        loaded = false;
    }
    Require(display.rfind(heading, 0) == 0);
    for (const std::string& name : table.names)
        Require(name.size() <= THighscoreTable::maxNameLength && name.find_first_of("\r\n") == std::string::npos);
    if (!loaded)
        return 0;
    Require(display == table.DisplayText());

    // What was loaded survives a save and a load.
    table.Save();
    THighscoreTable reloaded;
    std::string reloadedDisplay;
    reloaded.Load(reloadedDisplay);
    Require(reloaded.scores == table.scores && reloaded.names == table.names && reloadedDisplay == display);
    return 0;
}
