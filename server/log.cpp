/*
 * Writes each log line to standard error with a program prefix, under one process-wide mutex so
 * lines from different threads do not mix, and flushes it at once. ThrottledLog sits in front and
 * counts the lines that come within its interval of the last line it let through.
 */
#include "log.h"

#include <cstdio>

namespace scores {

namespace {
std::mutex logMutex;
}

void LogLine(const std::string& line)
{
    const std::lock_guard lock(logMutex);
    std::fprintf(stderr, "vexolan-scores: %s\n", line.c_str());
    std::fflush(stderr);
}

void ThrottledLog::Line(const std::string& line)
{
    const auto now = std::chrono::steady_clock::now();
    unsigned long repeats = 0;
    {
        const std::lock_guard lock(mutex);
        // logged lets the first line through no matter what last holds.
        if (logged && now - last < interval) {
            ++suppressed;
            return;
        }
        repeats = suppressed;
        suppressed = 0;
        last = now;
        logged = true;
    }
    // Logged outside the throttle's mutex; after 3 dropped lines the next one ends with "(and 3
    // more like it)".
    LogLine(repeats ? line + " (and " + std::to_string(repeats) + " more like it)" : line);
}

}  // namespace scores
