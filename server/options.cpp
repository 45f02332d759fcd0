/*
 * Turns the server's command-line arguments into Options, starting from the defaults in Options
 * and applying each flag in order, so a repeated flag keeps its last value. Number does the range
 * checks for every numeric flag. The database from the environment applies only when no --db flag
 * appeared. Every problem ends as a UsageError whose text names the flag and the value it
 * rejected.
 */
#include "options.h"

#include <charconv>

namespace scores {

const char usage[] = R"(Usage: vexolan-scores [options]

The score server of VEXOlan: takes the games' signed submissions, keeps them
and shows the board at / (and /scores.json).

  --port N                      port to listen on (default 80; 0: any free port)
  --listen ADDRESS              IPv4 or IPv6 address to listen on (default: all)
  --db FILE|URL                 SQLite file (default scores.sqlite), or a
                                postgresql:// URL; also from VEXOLAN_SCORES_DB,
                                which keeps a password off the command line
  --suffix-file FILE            file holding the hash suffix (22 printable ASCII
                                characters; not readable by every user);
                                without it, VEXOLAN_SCORES_SUFFIX holds the suffix
  --submissions-per-minute N    per client address (default 30; 0: no limit)
  --max-connections N           open connections in all (default 1000)
  --connections-per-address N   open connections per client address (default 32)
  --timeout SECONDS             idle time and time to send a request (default 10)
  --threads N                   server threads (default 4)
  --db-wait-ms N                how long a write may wait for the database (default 5000)
  --reuse-port                  let several servers listen on the same port
  --help                        this text
)";

namespace {

// std::from_chars takes no sign, space or trailing text, and it reports a result_out_of_range
// error past the range of unsigned. All of these fail like a value outside [low, high]. For
// example, "--port" with "70000" throws "--port takes a whole number from 0 to 65535, not
// "70000"".
unsigned Number(const std::string& option, const std::string& text, unsigned low, unsigned high)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high)
                         + ", not \"" + text + "\"");
    return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments, const char* databaseFromEnvironment)
{
    Options options;
    bool databaseGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // --help does not end the parse, so a bad flag after it still throws.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--reuse-port") {
            options.http.reusePort = true;
            continue;
        }
        // An argument that does not start with "--" and has nothing after it is reported as
        // unknown rather than as missing its value, so a trailing "-x" reads "unknown option -x".
        if (i + 1 >= arguments.size())
            throw UsageError(option.starts_with("--") ? option + " needs a value" : "unknown option " + option);
        // Every other flag consumes the next argument. An unknown flag in the middle therefore
        // swallows its neighbour before it throws.
        const std::string& value = arguments[++i];
        if (option == "--port")
            options.http.port = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
        else if (option == "--listen")
            options.http.listen = value;
        else if (option == "--db") {
            options.database = value;
            databaseGiven = true;
        } else if (option == "--suffix-file")
            options.suffixFile = value;
        else if (option == "--submissions-per-minute")
            options.submissionsPerMinute = Number(option, value, 0, 1000000);
        else if (option == "--max-connections")
            options.http.maxConnections = Number(option, value, 1, 1000000);
        else if (option == "--connections-per-address")
            options.http.connectionsPerAddress = Number(option, value, 1, 1000000);
        else if (option == "--timeout")
            options.http.timeoutSeconds = Number(option, value, 1, 3600);
        else if (option == "--threads")
            options.http.threads = Number(option, value, 1, 256);
        else if (option == "--db-wait-ms")
            options.waitMs = Number(option, value, 1, 600000);
        else
            throw UsageError("unknown option " + option);
    }
    // A null or empty variable is ignored, so the default "scores.sqlite" stays.
    if (!databaseGiven && databaseFromEnvironment && *databaseFromEnvironment)
        options.database = databaseFromEnvironment;
    // This can only trigger through an explicit empty value, such as --db "".
    if (options.database.empty())
        throw UsageError("--db needs a file or a postgresql:// URL");
    return options;
}

}  // namespace scores
