// vexolan-scores-load: N clients submit signed scores to one or more running
// score servers for a fixed time, each on a connection of its own per
// request, as the game does. It prints the submissions stored per second
// and the latency of an answer (median, 99th percentile, longest), then
// reads the database and checks that nothing was lost: every 200 is a row,
// and there is no row without a 200. Exit status 1 when the check fails.
//
//   vexolan-scores-load --server 127.0.0.1:8080 [--server ...] --db LOCATION
//                       [--clients 16] [--seconds 10]
//
// The suffix comes from VEXOLAN_SCORES_SUFFIX, as the server's may. Each run
// uses a game id of its own, so earlier rows do not count.

#include "database.h"
#include "suffix.h"

#include "submission/md5.h"
#include "submission/percent_coding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The host goes to inet_pton as a numeric IPv4 address and is also sent as the Host header.
struct Target {
    std::string host;
    std::uint16_t port;
};

// Each client thread owns one of these and nothing else touches it until join, so no locking is
// needed. statuses counts answers by HTTP status.
struct ClientResult {
    std::vector<double> latenciesMs;
    std::set<std::string> storedNames;
    std::map<int, long> statuses;  // 0: no answer
};

// Opens a new connection for each request, reads until the server closes, an error occurs or 30
// seconds pass without data, then takes the status code. It returns 0 when connecting or sending
// fails or the answer is not HTTP/1.x.
int Submit(const Target& target, const std::string& request)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(target.port);
    inet_pton(AF_INET, target.host.c_str(), &to.sin_addr);
    int status = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0
        && send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string answer;
        char buffer[4096];
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, 30000) <= 0)
                break;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        // Twelve bytes ensure substr(9, 3) covers the whole code: "HTTP/1.0 200 OK" gives "200".
        if (answer.size() >= 12 && answer.starts_with("HTTP/1."))
            status = std::stoi(answer.substr(9, 3));
    }
    close(fd);
    return status;
}

// Takes the vector by value, so sorting leaves the caller's copy untouched. The index is
// floor(fraction × size) clamped to the last element: with 200 values, 0.99 picks index 198 and
// 1.0 picks 200, clamped to 199, the longest.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[index];
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Target> targets;
    std::string database;
    unsigned clients = 16;
    unsigned seconds = 10;
    // Options come in pairs, and a final argument with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--server") {
            const std::size_t colon = value.rfind(':');
            targets.push_back({value.substr(0, colon), static_cast<std::uint16_t>(std::stoi(value.substr(colon + 1)))});
        } else if (option == "--db") {
            database = value;
        } else if (option == "--clients") {
            clients = static_cast<unsigned>(std::stoul(value));
        } else if (option == "--seconds") {
            seconds = static_cast<unsigned>(std::stoul(value));
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (targets.empty() || database.empty() || clients == 0 || seconds == 0 || seconds > 3600) {
        std::fprintf(stderr, "usage: vexolan-scores-load --server HOST:PORT [--server ...] --db LOCATION "
                             "[--clients N] [--seconds S (1 to 3600)]\n");
        return 2;
    }
    std::string suffix;
    try {
        // A suffix that cannot be read ends the run with status 2, the same as a usage error.
        suffix = scores::ReadSuffix(std::nullopt);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }

    // The process id plus the current clock count make a game id that earlier runs did not use, so
    // the database check sees only this run's rows.
    std::string gameId = "load-";
    gameId += std::to_string(getpid());
    gameId += '-';
    gameId += std::to_string(std::chrono::system_clock::now().time_since_epoch().count() / 1000000);
    // Sized before any thread starts and never resized, so each thread's reference to its own
    // entry stays valid.
    std::vector<ClientResult> results(clients);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            ClientResult& result = results[c];
            // Clients are spread round-robin: with three clients and two servers, clients 0 and 2
            // use the first server.
            const Target& target = targets[c % targets.size()];
            // A request begun just before the deadline still finishes, so the run can last past
            // the requested seconds.
            for (unsigned long n = 0; Clock::now() < end; ++n) {
                // Names "c<client>-<n>" are unique across all threads, so each acknowledged name
                // should match exactly one row.
                std::string name = "c";
                name += std::to_string(c);
                name += '-';
                name += std::to_string(n);
                // Gives a score from 0 to 99999 that varies across clients and requests.
                const std::string score = std::to_string((c * 7919 + n * 104729) % 100000);
                const std::string request = "GET /rorevodivur/games/submit_score.php?hra="
                    + submission::PercentEncode(gameId) + "&meno=" + submission::PercentEncode(name)
                    + "&score=" + score + "&hash=" + submission::Md5Hex(gameId + name + score + suffix)
                    + " HTTP/1.0\r\nHost: " + target.host + "\r\n\r\n";
                // Latency runs from before connect to after the server closes, so it includes
                // connection setup.
                const Clock::time_point sent = Clock::now();
                const int status = Submit(target, request);
                result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                ++result.statuses[status];
                if (status == 200)
                    result.storedNames.insert(name);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Measured after join, so the rate covers the requests finished past the deadline.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> latencies;
    std::set<std::string> acknowledged;
    std::map<int, long> statuses;
    for (const ClientResult& result : results) {
        latencies.insert(latencies.end(), result.latenciesMs.begin(), result.latenciesMs.end());
        acknowledged.insert(result.storedNames.begin(), result.storedNames.end());
        for (const auto& [status, count] : result.statuses)
            statuses[status] += count;
    }
    std::printf("clients %u, servers %zu, %.1f s, %zu requests\n", clients, targets.size(), elapsed, latencies.size());
    for (const auto& [status, count] : statuses)
        std::printf("  status %s: %ld\n", status ? std::to_string(status).c_str() : "none", count);
    // Counts only submissions answered with 200, not every request.
    std::printf("stored per second: %.0f\n", acknowledged.size() / elapsed);
    std::printf("latency ms: median %.2f, p99 %.2f, longest %.2f\n", Percentile(latencies, 0.5),
                Percentile(latencies, 0.99), Percentile(latencies, 1.0));

    std::set<std::string> rows;
    std::size_t rowCount = 0;
    try {
        const auto db = scores::OpenDatabase(database, scores::DatabaseOptions{});
        for (const scores::StoredSubmission& row : db->Submissions(gameId)) {
            rows.insert(row.name);
            ++rowCount;
        }
    } catch (const std::exception& error) {
        // A database that cannot be read fails the check with status 1, not the usage status 2.
        std::fprintf(stderr, "cannot check the database: %s\n", error.what());
        return 1;
    }
    std::size_t lost = 0;
    for (const std::string& name : acknowledged)
        lost += rows.count(name) ? 0 : 1;
    std::size_t unacknowledged = 0;
    for (const std::string& name : rows)
        unacknowledged += acknowledged.count(name) ? 0 : 1;
    // Rows sharing a name count as duplicates, the total row count minus distinct names.
    const std::size_t duplicates = rowCount - rows.size();
    std::printf("database: %zu rows; acknowledged but missing: %zu; stored without a 200: %zu; duplicates: %zu\n",
                rowCount, lost, unacknowledged, duplicates);
    // A run that got no 200 at all also fails, so a dead server cannot pass an empty check.
    const bool nothingLost = lost == 0 && unacknowledged == 0 && duplicates == 0 && !acknowledged.empty();
    std::printf("%s\n", nothingLost ? "nothing lost" : "CHECK FAILED");
    return nothingLost ? 0 : 1;
}
