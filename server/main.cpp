// vexolan-scores: the score server. Starts, says where it listens and what
// it stores into, and answers until SIGINT or SIGTERM.

#include "database_pool.h"
#include "http_server.h"
#include "log.h"
#include "options.h"
#include "rate_limiter.h"
#include "score_service.h"
#include "suffix.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pthread.h>

int main(int argc, char** argv)
{
    using namespace scores;

    // The server's threads inherit a mask that leaves the two signals to
    // the main thread's wait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Options options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv(databaseVariable));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "vexolan-scores: %s\n\n%s", error.what(), usage);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }

    try {
        const std::string suffix = ReadSuffix(options.suffixFile);
        DatabasePool database(options.database, DatabaseOptions{std::chrono::milliseconds(options.waitMs)});
        const std::string stored = database.Description();
        RateLimiter limiter(options.submissionsPerMinute);
        ScoreService service(suffix, database, limiter);
        HttpServer server(options.http, service);
        LogLine("listening on " + server.Address() + ", storing into " + stored + ", at most "
                + std::to_string(server.MaxConnections()) + " connections");
        // Tests and scripts read the port from here when it was 0.
        std::printf("listening on %s\n", server.Address().c_str());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
        LogLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    } catch (const std::exception& error) {
        LogLine(error.what());
        return 1;
    }
    return 0;
}
