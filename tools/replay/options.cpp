/*
 * Turns the replay program's arguments into a ReplayOptions. Any unknown option, missing value or
 * out-of-range number is refused with a UsageError that names the option. Numbers go through
 * ParseNumber, which accepts only plain decimal text inside the given bounds.
 */
#include "options.h"

#include "hidden_number.h"

#include <charconv>
#include <limits>

const char* const replayUsage =
    "usage: vexolan-replay [--assets DIR] [--ticks N] [--input FILE] [--seed S]\n"
    "                      [--mute] [--start-score N] [--trace FILE|-]\n"
    "                      [--frames DIR [--every K]] [--bench]\n";

// The score is stored as (value + K) * M in 32 bits; above this it wraps.
const std::int32_t highestStartScore = std::numeric_limits<std::int32_t>::max() / Tcoded::M - Tcoded::K;

namespace {

// A whole decimal number within [low, high]; anything else (sign where none is
// allowed, trailing text, overflow) is refused.
template <typename Int>
Int ParseNumber(const std::string& option, const std::string& text, Int low, Int high)
{
    Int value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading blanks or plus sign, so "+5" and " 5" fail at once. "-3" parses
    // for a signed type but the range check then refuses it, and "12x" leaves end short of last.
    auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc{} || end != last || value < low || value > high) {
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
}

}  // namespace

ReplayOptions ParseOptions(const std::vector<std::string>& args)
{
    ReplayOptions options;
    bool everyGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The value of an option that takes one; the next argument, whatever it looks like.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError(option + " needs a value");
            // Advancing i here makes the loop skip the value, so "--assets --mute" sets assets to
            // "--mute".
            return args[++i];
        };
        auto nonEmpty = [&]() -> const std::string& {
            const std::string& text = value();
            if (text.empty())
                throw UsageError(option + " needs a non-empty value");
            return text;
        };

        // A repeated option overwrites the earlier value, and --help does not stop parsing, so a
        // later bad option still throws.
        if (option == "--assets") {
            options.assets = nonEmpty();
        } else if (option == "--ticks") {
            options.ticks = ParseNumber<std::int64_t>(option, value(), 0, std::numeric_limits<std::int64_t>::max());
        } else if (option == "--input") {
            options.input = nonEmpty();
        } else if (option == "--seed") {
            options.seed = ParseNumber<std::uint32_t>(option, value(), 0, std::numeric_limits<std::uint32_t>::max());
        } else if (option == "--mute") {
            options.mute = true;
        } else if (option == "--start-score") {
            options.startScore = ParseNumber<std::int32_t>(option, value(), 0, highestStartScore);
        } else if (option == "--trace") {
            options.trace = nonEmpty();
        } else if (option == "--frames") {
            options.frames = nonEmpty();
        } else if (option == "--every") {
            // The lower bound of 1 keeps the runner's tick % every from dividing by zero.
            options.every = ParseNumber<std::int64_t>(option, value(), 1, std::numeric_limits<std::int64_t>::max());
            everyGiven = true;
        } else if (option == "--bench") {
            options.bench = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    // Checked after the loop, so --every may come before or after --frames.
    if (everyGiven && options.frames.empty())
        throw UsageError("--every needs --frames");
    return options;
}
