/*
 * Runs the score server end to end over real sockets, once for each database backend. Each test
 * gets a fresh database, and Start wires a DatabasePool, a RateLimiter, a ScoreService and an
 * HttpServer together. Requests signed the way the game signs them go out through http_client, and
 * the rows the pool then holds show what was stored. TearDown destroys the server first and the
 * pool last, because the server refers to the service and the service refers to the pool and the
 * limiter.
 */
#include "database_pool.h"
#include "http_server.h"
#include "rate_limiter.h"
#include "score_service.h"

#include "database_backends.h"
#include "http_client.h"

#include "submission/md5.h"
#include "submission/percent_coding.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using backends::FreshDatabase;
using backends::Kind;
using http_client::Answer;
using http_client::Exchange;

// The signing secret the service is built with; a hash made with any other suffix must be refused
// with 403.
const std::string suffix = "e2e-suffix-0123456789A";
const std::string game = "vexolan_v2.0";

// The parts of one submission, with defaults that give the game's own request; each case changes
// only what it tests.
struct Signed {
    std::string name = "noname";
    std::string score = "12";
    std::string hashSuffix = suffix;
    std::string version = "HTTP/1.0";
    std::string headers = "Host: 127.0.0.1\r\n";
    std::string extraQuery;
};

// The request exactly as the game builds it, or varied.
std::string Request(const std::function<void(Signed&)>& vary)
{
    Signed s;
    vary(s);
    // The hash covers only the game, the raw name, the score and the suffix. The version, the
    // headers and extraQuery are unsigned, and the server must percent-decode the name before it
    // checks the hash.
    const std::string hash = submission::Md5Hex(game + s.name + s.score + s.hashSuffix);
    return "GET /rorevodivur/games/submit_score.php?hra=" + submission::PercentEncode(game)
        + "&meno=" + submission::PercentEncode(s.name) + "&score=" + s.score + "&hash=" + hash + s.extraQuery + " "
        + s.version + "\r\n" + s.headers + "\r\n";
}

class HttpTest : public ::testing::TestWithParam<Kind> {
protected:
    FreshDatabase fresh{GetParam()};
    std::unique_ptr<scores::DatabasePool> pool;
    std::unique_ptr<scores::RateLimiter> limiter;
    std::unique_ptr<scores::ScoreService> service;
    std::unique_ptr<scores::HttpServer> server;

    // The outage test passes 300 ms for wait and the rate test passes a limit of 3 per minute; the
    // other tests keep the defaults.
    void Start(unsigned perMinute = 0, std::chrono::milliseconds wait = std::chrono::milliseconds(5000))
    {
        pool = std::make_unique<scores::DatabasePool>(fresh.location, scores::DatabaseOptions{wait});
        pool->Description();
        limiter = std::make_unique<scores::RateLimiter>(perMinute);
        service = std::make_unique<scores::ScoreService>(suffix, *pool, *limiter);
        scores::HttpSettings settings;
        settings.listen = "127.0.0.1";
        // Port 0 asks the system for a free port, which is why the tests connect only through
        // Port().
        settings.port = 0;
        settings.threads = 2;
        server = std::make_unique<scores::HttpServer>(settings, *service);
    }

    // fresh is declared first, so its destructor removes the database only after the pool has been
    // reset here.
    void TearDown() override
    {
        server.reset();
        service.reset();
        pool.reset();
    }

    std::uint16_t Port() const { return server->Port(); }
    std::vector<scores::StoredSubmission> Rows() { return pool->Take()->Submissions(game); }
    Answer Send(const std::string& request) { return Exchange(Port(), request); }
};

struct RequestCase {
    const char* title;
    std::function<std::string()> request;
    int status;
    // A piece of text the body must contain; an empty one matches any body and skips the one-line
    // check.
    const char* body;  // a piece of the answer's body
    bool stored;
};

std::string WithQuery(const std::string& query)
{
    return "GET /rorevodivur/games/submit_score.php?" + query + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
}

// Signs exactly the name and score given, so a case can sign one score and send another.
std::string HashOf(const std::string& name, const std::string& score)
{
    return submission::Md5Hex(game + name + score + suffix);
}

// All cases run in this order against one server and one database. Six of them are stored, and the
// test below expects the fourth stored row to be the markup name and the fifth to be the empty
// name.
const RequestCase requestCases[] = {
    {"the game's own request", [] { return Request([](Signed&) {}); }, 200, "stored\n", true},
    {"HTTP/1.1 with Host", [] { return Request([](Signed& s) { s.version = "HTTP/1.1"; s.headers = "Host: scores\r\nConnection: close\r\n"; }); },
     200, "stored\n", true},
    {"a hash in lower case",
     [] {
         std::string request = Request([](Signed&) {});
         // Six is the length of "&hash="; the 32 hex digits after it are forced to lower case
         // whatever case Md5Hex wrote them in.
         const std::size_t at = request.find("&hash=") + 6;
         for (std::size_t i = at; i < at + 32; ++i)
             request[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(request[i])));
         return request;
     },
     200, "stored", true},
    {"a name with markup, UTF-8 and Latin-1", [] { return Request([](Signed& s) { s.name = "<b>\xC3\xBC</b> & \xFC"; }); }, 200, "stored",
     true},
    {"an empty name and a negative score", [] { return Request([](Signed& s) { s.name = ""; s.score = "-7"; }); }, 200, "stored", true},
    {"a field the game does not send", [] { return Request([](Signed& s) { s.extraQuery = "&v=2"; }); }, 200, "stored", true},
    {"a forged hash (another suffix)", [] { return Request([](Signed& s) { s.hashSuffix = "e2e-suffix-0123456789B"; }); }, 403,
     "hash does not match", false},
    {"a score changed after signing",
     [] { return WithQuery("hra=" + game + "&meno=noname&score=13&hash=" + HashOf("noname", "12")); }, 403, "hash",
     false},
    {"a missing field", [] { return WithQuery("hra=" + game + "&score=12&hash=" + HashOf("", "12")); }, 400,
     "missing field meno", false},
    {"a repeated field",
     [] { return WithQuery("hra=" + game + "&meno=a&meno=a&score=12&hash=" + HashOf("a", "12")); }, 400,
     "repeated field meno", false},
    {"a score over 32 bits",
     [] { return WithQuery("hra=" + game + "&meno=a&score=4294967296&hash=" + HashOf("a", "4294967296")); }, 400,
     "32-bit", false},
    {"a score that is not a number",
     [] { return WithQuery("hra=" + game + "&meno=a&score=1e3&hash=" + HashOf("a", "1e3")); }, 400, "32-bit", false},
    {"bad percent-encoding",
     [] { return WithQuery("hra=" + game + "&meno=a%2&score=1&hash=" + HashOf("a%2", "1")); }, 400,
     "percent-encoding", false},
    {"a hash that is not hex", [] { return WithQuery("hra=" + game + "&meno=a&score=1&hash=xyz"); }, 400,
     "hexadecimal", false},
    {"another path", [] { return std::string("GET /submit_score.php?hra=x HTTP/1.0\r\n\r\n"); }, 404, "not found",
     false},
    {"below the submission path",
     [] {
         std::string request = Request([](Signed&) {});
         // Inserting "/x" before the query turns the path into .../submit_score.php/x, which must
         // get 404 and not reach the submission handler.
         request.insert(request.find('?'), "/x");
         return request;
     },
     404, "not found", false},
    {"a POST", [] { return "POST" + Request([](Signed&) {}).substr(3); }, 405, "method not allowed", false},
    {"a request line over 8 KiB", [] { return Request([](Signed& s) { s.extraQuery = "&pad=" + std::string(8300, 'x'); }); }, 414,
     "request line too long", false},
    {"headers over 8 KiB", [] { return Request([](Signed& s) { s.headers = "Host: a\r\nX-Pad: " + std::string(8300, 'x') + "\r\n"; }); },
     413, "headers too large", false},
    {"HTTP/1.1 without Host", [] { return Request([](Signed& s) { s.version = "HTTP/1.1"; s.headers = "Connection: close\r\n"; }); },
     400, "", false},
    {"no request line at all", [] { return std::string("\x01\x02\xFF garbage\r\n\r\n", 15); }, 400, "", false},
};

TEST_P(HttpTest, EachRequestGetsItsStatusAndOnlyAcceptedOnesAreStored)
{
    Start();
    std::size_t stored = 0;
    for (const RequestCase& c : requestCases) {
        const Answer answer = Send(c.request());
        EXPECT_EQ(answer.status, c.status) << c.title << "\n" << answer.head << answer.body;
        EXPECT_NE(answer.body.find(c.body), std::string::npos) << c.title << ": " << answer.body;
        // A non-empty expected body also means the answer is one line: its only newline is its
        // last byte.
        if (*c.body) {
            EXPECT_EQ(answer.body.find('\n'), answer.body.size() - 1) << c.title << ": one line";
        }
        if (c.stored)
            ++stored;
        // The count is checked after every case, so a refused request that was stored anyway fails
        // at the case that sent it.
        EXPECT_EQ(Rows().size(), stored) << c.title;
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "noname");
    EXPECT_EQ(rows[0].score, 12);
    EXPECT_EQ(rows[0].client, "127.0.0.1");
    EXPECT_EQ(rows[3].name, "<b>\xC3\xBC</b> & \xFC");
    EXPECT_EQ(rows[4].name, "");
    EXPECT_EQ(rows[4].score, -7);
}

TEST_P(HttpTest, RequestsFarOverTheLimitAreRefusedAndTheServerGoesOn)
{
    // Beyond what a connection may hold the library refuses by itself.
    Start();
    // 100000 bytes is far past the service's own 8 KiB check; the status must still be 414, and
    // the next ordinary submission must still be answered and stored.
    const Answer line = Send(Request([](Signed& s) { s.extraQuery = "&pad=" + std::string(100000, 'x'); }));
    EXPECT_EQ(line.status, 414) << line.head;
    const Answer headers = Send(Request([](Signed& s) { s.headers = "Host: a\r\nX-Pad: " + std::string(100000, 'x') + "\r\n"; }));
    EXPECT_TRUE(headers.status == 413 || headers.status == 431) << headers.head;
    EXPECT_EQ(Send(Request([](Signed&) {})).status, 200);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_P(HttpTest, Http11KeepsTheConnectionForTheNextRequest)
{
    Start();
    const int fd = http_client::Connect(Port());
    ASSERT_GE(fd, 0);
    // There is no Connection: close, so under HTTP/1.1 the connection stays open for the second
    // request.
    const std::string request = Request([](Signed& s) { s.version = "HTTP/1.1"; s.headers = "Host: scores\r\n"; });
    ASSERT_TRUE(http_client::SendAll(fd, request));
    // ReadAnswer must stop on Content-Length here; the connection stays open, so reading to its
    // end would stop only at the 20-second limit.
    EXPECT_EQ(http_client::ReadAnswer(fd).status, 200);
    ASSERT_TRUE(http_client::SendAll(fd, "GET /scores.json HTTP/1.1\r\nHost: scores\r\n\r\n"));
    const Answer board = http_client::ReadAnswer(fd);
    close(fd);
    EXPECT_EQ(board.status, 200);
    EXPECT_NE(board.body.find("\"name\":\"noname\",\"score\":12"), std::string::npos) << board.body;
}

TEST_P(HttpTest, TheBoardShowsNamesAsTextOnAPageWithoutScript)
{
    Start();
    ASSERT_EQ(Send(Request([](Signed& s) { s.name = "<script>alert(1)</script>"; s.score = "40"; })).status, 200);
    ASSERT_EQ(Send(Request([](Signed& s) { s.name = "J\xFCrgen"; s.score = "12"; })).status, 200);
    const Answer page = Send("GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.Header("Content-Security-Policy"), "default-src 'none'; style-src 'unsafe-inline'");
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("J\xC3\xBCrgen"), std::string::npos);
    // Score 40 sorts above score 12, so the escaped name must appear before the second name.
    EXPECT_LT(page.body.find("&lt;script&gt;"), page.body.find("J\xC3\xBCrgen")) << "best first";

    // head = true tells ReadAnswer not to wait for the Content-Length bytes that a HEAD answer
    // does not send.
    const Answer head = Exchange(Port(), "HEAD / HTTP/1.0\r\n\r\n", true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    const Answer json = Send("GET /scores.json HTTP/1.0\r\n\r\n");
    EXPECT_EQ(json.Header("Content-Type"), "application/json");
    EXPECT_NE(json.body.find("{\"rank\":2,\"name\":\"J\xC3\xBCrgen\",\"score\":12"), std::string::npos) << json.body;
    EXPECT_EQ(Send("DELETE / HTTP/1.0\r\n\r\n").status, 405);
}

TEST_P(HttpTest, TooManySubmissionsFromOneAddressAreRefused)
{
    Start(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send(Request([i](Signed& s) { s.score = std::to_string(i); })).status, 200) << i;
    const Answer refused = Send(Request([](Signed& s) { s.score = "3"; }));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Header("Retry-After"), "60");
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Send("GET / HTTP/1.0\r\n\r\n").status, 200) << "the board is not limited";
}

TEST_P(HttpTest, WhileTheDatabaseIsDownNothingIsStoredAndTheAnswerIs503)
{
    Start(0, std::chrono::milliseconds(300));
    ASSERT_EQ(Send(Request([](Signed& s) { s.score = "1"; })).status, 200);
    std::function<void()> restore;
    sqlite3* holder = nullptr;
    if (GetParam() == Kind::sqlite) {
        // A second connection holding an exclusive transaction keeps the server's own connection
        // from writing to the SQLite file.
        ASSERT_EQ(sqlite3_open(fresh.location.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        restore = [&] {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        };
    } else {
        const std::string control = std::getenv("VEXOLAN_TEST_POSTGRES_CTL");
        // The PostgreSQL server is stopped with the control command from VEXOLAN_TEST_POSTGRES_CTL
        // and started again by restore.
        ASSERT_EQ(std::system((control + " stop -m fast >/dev/null").c_str()), 0);
        restore = [control] { ASSERT_EQ(std::system((control + " start >/dev/null").c_str()), 0); };
    }
    const Answer down = Send(Request([](Signed& s) { s.score = "2"; }));
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body, "database unavailable, nothing stored\n");
    if (GetParam() == Kind::postgres) {
        // A board that cannot be read is no page: 503 as well.
        const Answer board = Send("GET / HTTP/1.0\r\n\r\n");
        EXPECT_EQ(board.status, 503);
        EXPECT_EQ(board.body, "database unavailable\n");
    }
    // The outage must be undone before the next submission. Score 2 was refused with 503 and never
    // stored, so only scores 1 and 3 are left.
    restore();
    EXPECT_EQ(Send(Request([](Signed& s) { s.score = "3"; })).status, 200);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].score, 1);
    EXPECT_EQ(rows[1].score, 3);
}

// Kinds() gives SQLite always and PostgreSQL only when its host is set; KindName turns each kind
// into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Databases, HttpTest, ::testing::ValuesIn(backends::Kinds()), backends::KindName);

}  // namespace
