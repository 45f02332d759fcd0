/*
 * Routes each request by exact path and method. It checks sizes first, then sends /submit-style
 * paths through the rate limiter, decoder, signature check and database store, and serves the
 * board as HTML or JSON from a fresh read. Each database use takes a lease from the pool for the
 * length of one call. A DatabaseError becomes a 503, logged through a throttled log, and other
 * exceptions pass to the caller.
 */
#include "score_service.h"

#include "board_page.h"
#include "submission_query.h"

#include <chrono>
#include <variant>

namespace scores {

namespace {

Reply Text(unsigned status, std::string line)
{
    Reply reply;
    reply.status = status;
    // Every plain reply is a single line ending in a newline.
    reply.body = std::move(line) + "\n";
    return reply;
}

Reply NotAllowed(const char* allowed)
{
    Reply reply = Text(405, "method not allowed");
    reply.headers.emplace_back("Allow", allowed);
    return reply;
}

}  // namespace

// The pool and the limiter are held by reference, so both must outlive the service.
ScoreService::ScoreService(std::string suffix, DatabasePool& database, RateLimiter& limiter, WallClock clock)
    : suffix(std::move(suffix)), database(database), limiter(limiter), clock(std::move(clock))
{
}

std::int64_t ScoreService::SystemTimeMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Reply ScoreService::Answer(const Request& request)
{
    // Size limits come before any parsing, so an oversized target is never split.
    if (request.target.size() > maxTargetBytes)
        return Text(414, "request line too long");
    if (request.headerBytes > maxHeaderBytes)
        return Text(413, "request headers too large");

    const Target target = SplitTarget(request.target);
    // The query string is not part of the path, so only the exact path matches.
    if (target.path == submitPath) {
        if (request.method != "GET")
            return NotAllowed("GET");
        return Submit(request, target.query);
    }
    if (target.path == "/" || target.path == "/scores.json") {
        if (request.method != "GET" && request.method != "HEAD")
            return NotAllowed("GET, HEAD");
        return ShowBoard(target.path == "/scores.json");
    }
    return Text(404, "not found");
}

Reply ScoreService::Submit(const Request& request, std::string_view query)
{
    // The token is taken before decoding. Malformed and wrongly signed submissions therefore count
    // against the address too.
    if (!limiter.Allow(AddressKey(request.client))) {
        Reply reply = Text(429, "too many submissions from this address, try again later");
        reply.headers.emplace_back("Retry-After", "60");
        return reply;
    }
    const std::variant<Submission, Malformed> decoded = DecodeSubmission(query);
    if (const auto* malformed = std::get_if<Malformed>(&decoded))
        return Text(400, "malformed submission: " + malformed->reason);
    const Submission& submission = std::get<Submission>(decoded);
    // The hash is checked against the server's suffix before anything is stored.
    if (!SignatureMatches(submission, suffix))
        return Text(403, "hash does not match");

    try {
        const DatabasePool::Lease lease = database.Take();
        // The time comes from the injected clock, so tests can fix it. The client is stored as
        // full address text, not as the rate key.
        lease->Store({submission.gameId, submission.name, submission.score, clock(), AddressText(request.client)});
    } catch (const DatabaseError& error) {
        return Unavailable(error.what(), "database unavailable, nothing stored");
    }
    return Text(200, "stored");
}

Reply ScoreService::ShowBoard(bool json)
{
    Board board;
    try {
        const DatabasePool::Lease lease = database.Take();
        board = lease->ReadBoard();
    } catch (const DatabaseError& error) {
        return Unavailable(error.what(), "database unavailable");
    }
    Reply reply;
    // no-cache makes clients revalidate, which matches a board read fresh on every request.
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (json) {
        reply.contentType = "application/json";
        reply.body = BoardJson(board);
    } else {
        reply.contentType = "text/html; charset=utf-8";
        // The page needs nothing but its own style sheet.
        reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        reply.body = BoardHtml(board, clock());
    }
    return reply;
}

Reply ScoreService::Unavailable(const std::string& cause, const char* line)
{
    // The cause goes only to the log, throttled to at most one line per 10 s. The client gets the
    // fixed line.
    databaseLog.Line("database unavailable: " + cause);
    Reply reply = Text(503, line);
    reply.headers.emplace_back("Retry-After", "10");
    return reply;
}

}  // namespace scores
