/*
 * Reads a key script of "<tick> <name> <value>" lines into a KeyScript of KeyEvents. ParseScript
 * splits a string and LoadScript streams a file in 64 KiB chunks; both feed whole lines to one
 * ScriptBuilder. The builder counts lines, drops text after '#', skips blank lines, parses the
 * rest with ParseLine and keeps ticks from decreasing. Every problem ends as a UsageError prefixed
 * with the source name and line number.
 */
#include "script.h"

#include "options.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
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
    // A line feed is not blank because lines are split on it first; '\r' is blank, so a line
    // ending in CR LF still parses.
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
    // The whole word must be digits: "+3" and "3x" are refused, and "0" or "-2" parse but fail the
    // lower bound.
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
    // The match is exact and case-sensitive, so "Left" is unknown; 0 means no match, a code no
    // entry uses.
    for (const KeyName& key : keyNames) {
        if (key.name == name)
            return key.vk;
    }
    return 0;
}

namespace {

// Turns the lines of one script into events, one line at a time, so that a
// file can be parsed while it is read.
class ScriptBuilder {
public:
    explicit ScriptBuilder(const std::string& sourceName) : sourceName(sourceName) {}

    // The next whole line, without its line feed.
    void Line(std::string_view line)
    {
        // Counted first, so blank and comment lines keep later line numbers true to the file; the
        // length bound applies to the raw line, comment included.
        ++lineNumber;
        CheckLength(line.size(), lineNumber);
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            return;
        try {
            KeyEvent event = ParseLine(words);
            event.line = lineNumber;
            // Equal ticks are allowed, so several keys can change in one tick; the message cites
            // the line of the last event kept.
            if (!script.empty() && event.tick < script.back().tick)
                throw std::invalid_argument("tick " + std::to_string(event.tick) + " comes after tick " +
                                            std::to_string(script.back().tick) +
                                            " (line " + std::to_string(script.back().line) +
                                            "); ticks must not decrease");
            script.push_back(event);
        } catch (const std::invalid_argument& problem) {
            // Only ParseLine's invalid_argument becomes a located UsageError here; the length
            // check throws its own UsageError.
            Refuse(lineNumber, problem.what());
        }
    }

    // The line being read has reached `length` bytes and has not ended yet.
    void Unfinished(std::size_t length) const { CheckLength(length, lineNumber + 1); }

    KeyScript Take() { return std::move(script); }

private:
    void CheckLength(std::size_t length, std::int64_t line) const
    {
        if (length > maxScriptLineLength)
            Refuse(line, "the line is longer than " + std::to_string(maxScriptLineLength) + " bytes");
    }

    [[noreturn]] void Refuse(std::int64_t line, const std::string& what) const
    {
        throw UsageError(sourceName + ":" + std::to_string(line) + ": " + what);
    }

    // A reference, so the caller's name must outlive the builder, as it does in ParseScript and
    // LoadScript.
    const std::string& sourceName;
    KeyScript script;
    std::int64_t lineNumber = 0;
};

}  // namespace

KeyScript ParseScript(const std::string& text, const std::string& sourceName)
{
    ScriptBuilder builder(sourceName);
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        builder.Line(rest.substr(0, end));
        // A final line feed leaves rest empty and ends the loop without an extra empty line; text
        // without one still has its last line read.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return builder.Take();
}

KeyScript LoadScript(const std::string& fileName)
{
    // fclose runs on every exit, including the throws below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), std::fclose);
    if (!file)
        throw UsageError("cannot read key script \"" + fileName + "\": " + std::strerror(errno));
    ScriptBuilder builder(fileName);
    // Only the line being read is kept, and it never grows far past the bound.
    std::string pending;
    std::array<char, 65536> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        std::string_view rest(chunk.data(), got);
        // remove_prefix drops the line and its line feed; a line split across chunks is joined in
        // pending first.
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            pending.append(rest.substr(0, end));
            builder.Line(pending);
            pending.clear();
        }
        pending.append(rest);
        // Checked after every chunk, so an endless line is refused once it passes the bound rather
        // than read to the end of the file.
        builder.Unfinished(pending.size());
    }
    // fread returns 0 both at the end of the file and on an error, so the error flag tells them
    // apart.
    if (std::ferror(file.get()))
        throw UsageError("cannot read key script \"" + fileName + "\": " + std::strerror(errno));
    if (!pending.empty())
        builder.Line(pending);
    return builder.Take();
}
