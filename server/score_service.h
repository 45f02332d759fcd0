#pragma once

// What the server answers, whatever carries the request: a submission is
// checked (size, fields, hash, the address's rate) and stored before it is
// acknowledged; the board is read fresh for each look.
//
//   200 stored, or the board       405 a method the path does not take
//   400 malformed submission       413 headers over 8 KiB
//   403 hash mismatch              414 request line over 8 KiB
//   404 any other path             429 too many submissions from the address
//   503 the database cannot take or give anything now (nothing stored)

#include "database_pool.h"
#include "log.h"
#include "rate_limiter.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sockaddr;

namespace scores {

inline constexpr std::size_t maxTargetBytes = 8192;
inline constexpr std::size_t maxHeaderBytes = 8192;

struct Request {
    std::string_view method;
    std::string_view target;  // as sent: path and query, nothing decoded
    std::size_t headerBytes = 0;  // the header lines, with their line ends
    const sockaddr* client = nullptr;
};

struct Reply {
    unsigned status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class ScoreService {
public:
    using WallClock = std::function<std::int64_t()>;  // milliseconds since 1970 UTC

    ScoreService(std::string suffix, DatabasePool& database, RateLimiter& limiter, WallClock clock = SystemTimeMs);

    Reply Answer(const Request& request);

    static std::int64_t SystemTimeMs();

private:
    std::string suffix;
    DatabasePool& database;
    RateLimiter& limiter;
    WallClock clock;
    ThrottledLog databaseLog{std::chrono::seconds(10)};

    Reply Submit(const Request& request, std::string_view query);
    Reply ShowBoard(bool json);
    Reply Unavailable(const std::string& cause, const char* line);
};

}  // namespace scores
