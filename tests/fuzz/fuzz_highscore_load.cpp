// The high-score loader under libFuzzer: whatever bytes stand in
// "highscor.es", the load either fills the table or raises EInOutError, and
// never crashes. A table that loaded is saved and loaded back unchanged, and
// a file the load could not read in full is kept byte for byte as
// "highscor.es.bad".

#include "highscore_table.h"

#include "platform/exceptions.h"
#include "platform/services.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The table's notes are counted, not shown.
class CountedBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string&) override { ++shown; }
    void ShowError(const std::string&, const std::string&) override { ++shown; }
    void ShowException(const std::string&) override { ++shown; }
    int shown = 0;
};

std::string Bytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

    CountedBoxes boxes;
    const ScopedPlatform platform({nullptr, nullptr, nullptr, &boxes});
    std::remove(THighscoreTable::badCopyName);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::array<std::int32_t, THighscoreTable::entryCount> scores;
    std::array<std::string, THighscoreTable::entryCount> names;
    std::string display;
    {
        THighscoreTable table;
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
        if (loaded)
            Require(display == table.DisplayText());

        // What was loaded survives a save and a load; what was not read is kept.
        table.Save();
        Require(boxes.shown == 0 || Bytes(THighscoreTable::badCopyName) == input);
        Require(!loaded || boxes.shown == 1 || Bytes(THighscoreTable::badCopyName).empty());
        if (!loaded)
            return 0;
        scores = table.scores;
        names = table.names;
    }
    THighscoreTable reloaded;
    std::string reloadedDisplay;
    reloaded.Load(reloadedDisplay);
    Require(reloaded.scores == scores && reloaded.names == names && reloadedDisplay == display);
    return 0;
}
