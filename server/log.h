#pragma once

// The server's log: one line per event on standard error (the journal,
// under systemd). Never the suffix, never a database password.

#include <chrono>
#include <mutex>
#include <string>

namespace scores {

void LogLine(const std::string& line);

// Logs a recurring failure at most once per interval, with the number of
// repeats left out meanwhile, so that an outage under load does not flood
// the log.
class ThrottledLog {
public:
    explicit ThrottledLog(std::chrono::seconds interval) : interval(interval) {}
    void Line(const std::string& line);

private:
    std::chrono::seconds interval;
    std::mutex mutex;
    std::chrono::steady_clock::time_point last{};
    bool logged = false;
    unsigned long suppressed = 0;
};

}  // namespace scores
