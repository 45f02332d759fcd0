#pragma once

// The command line of vexolan-scores.

#include "http_server.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scores {

inline constexpr char databaseVariable[] = "VEXOLAN_SCORES_DB";

struct Options {
    HttpSettings http;
    std::string database = "scores.sqlite";
    std::optional<std::string> suffixFile;
    unsigned submissionsPerMinute = 30;
    unsigned waitMs = 5000;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options from the arguments (without the program's name), with the
// database from VEXOLAN_SCORES_DB when --db is not given. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& arguments, const char* databaseFromEnvironment);

extern const char usage[];

}  // namespace scores
