#pragma once

// The hash's secret suffix, the same 22 printable ASCII characters the
// players' games hold. It comes from a file (--suffix-file; the file may end
// in one line break and must not be readable by every user) or from the
// environment variable VEXOLAN_SCORES_SUFFIX, never from the command line,
// which every user of the machine can read. It is never logged, shown or
// sent; error messages name the file and the fault, never the text.

#include <optional>
#include <stdexcept>
#include <string>

namespace scores {

inline constexpr std::size_t suffixLength = 22;
inline constexpr char suffixVariable[] = "VEXOLAN_SCORES_SUFFIX";

class SuffixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty when it is valid, otherwise what is wrong with it.
std::string SuffixFault(const std::string& suffix);

// From the file when one is named, otherwise from the environment. Throws
// SuffixError with the cause.
std::string ReadSuffix(const std::optional<std::string>& file);

}  // namespace scores
