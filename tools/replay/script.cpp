#include "script.h"

#include "options.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

struct KeyName {
    std::string_view name;
    int vk;
};

// The keys the game polls: arrows and Ctrl, A (autofire), P (pause), S (sound), K (self-destruction).
constexpr std::array<KeyName, 9> keyNames{{
    {"left", 37}, {"right", 39}, {"up", 38}, {"down", 40}, {"ctrl", 17},
    {"a", 65}, {"p", 80}, {"s", 83}, {"k", 75},
}};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

KeyEvent ParseLine(const std::vector<std::string_view>& words)
{
    if (words.size() != 3)
        throw std::invalid_argument("expected \"<tick> <name> <value>\", found " + std::to_string(words.size()) +
                                    (words.size() == 1 ? " word" : " words"));

    KeyEvent event;
    std::string_view tick = words[0];
    auto [end, error] = std::from_chars(tick.data(), tick.data() + tick.size(), event.tick);
    if (error != std::errc{} || end != tick.data() + tick.size() || event.tick < 1)
        throw std::invalid_argument("the tick must be a whole number from 1 to " +
                                    std::to_string(std::numeric_limits<std::int64_t>::max()) + ", not \"" +
                                    std::string(tick) + "\"");

    std::string name(words[1]);
    std::string_view value = words[2];
    if (name == "active") {
        event.active = true;
        if (value != "1" && value != "0")
            throw std::invalid_argument("\"active\" takes 1 or 0, not \"" + std::string(value) + "\"");
        event.down = value == "1";
        return event;
    }
    event.vk = ScriptKeyCode(name);
    if (event.vk == 0)
        throw std::invalid_argument("unknown key \"" + name + "\" (keys: left right up down ctrl a p s k, or active)");
    if (value != "down" && value != "up")
        throw std::invalid_argument("a key is \"down\" or \"up\", not \"" + std::string(value) + "\"");
    event.down = value == "down";
    return event;
}

}  // namespace

int ScriptKeyCode(const std::string& name)
{
    for (const KeyName& key : keyNames) {
        if (key.name == name)
            return key.vk;
    }
    return 0;
}

KeyScript ParseScript(const std::string& text, const std::string& sourceName)
{
    KeyScript script;
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);

        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        try {
            KeyEvent event = ParseLine(words);
            event.line = lineNumber;
            if (!script.empty() && event.tick < script.back().tick)
                throw std::invalid_argument("tick " + std::to_string(event.tick) + " comes after tick " +
                                            std::to_string(script.back().tick) +
                                            " (line " + std::to_string(script.back().line) +
                                            "); ticks must not decrease");
            script.push_back(event);
        } catch (const std::invalid_argument& problem) {
            throw UsageError(sourceName + ":" + std::to_string(lineNumber) + ": " + problem.what());
        }
    }
    return script;
}

KeyScript LoadScript(const std::string& fileName)
{
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        throw UsageError("cannot read key script \"" + fileName + "\": " + std::strerror(errno));
    std::string text;
    std::array<char, 65536> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        text.append(chunk.data(), got);
    bool failed = std::ferror(file) != 0;
    int readError = errno;
    std::fclose(file);
    if (failed)
        throw UsageError("cannot read key script \"" + fileName + "\": " + std::strerror(readError));
    return ParseScript(text, fileName);
}
