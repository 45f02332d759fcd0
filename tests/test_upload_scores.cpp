#include "upload_scores.h"

#include "platform/file_test_support.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// MD5 written out from RFC 1321, independent of the library the game uses,
// to work out the hashes the requests must carry.
std::string ReferenceMd5Hex(const std::string& message)
{
    static const std::array<std::uint32_t, 64> shifts = {
        7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
        5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21,
        6, 10, 15, 21, 6, 10, 15, 21};
    std::array<std::uint32_t, 64> table{};
    for (std::size_t i = 0; i < 64; ++i)
        table[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));

    std::string padded = message + '\x80';
    while (padded.size() % 64 != 56)
        padded += '\0';
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    for (int i = 0; i < 8; ++i)
        padded += static_cast<char>((bits >> (8 * i)) & 0xFF);

    std::uint32_t h[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    for (std::size_t chunk = 0; chunk < padded.size(); chunk += 64) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            m[i] = 0;
            for (int b = 0; b < 4; ++b)
                m[i] |= static_cast<std::uint32_t>(static_cast<unsigned char>(padded[chunk + 4 * i + b])) << (8 * b);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (std::uint32_t i = 0; i < 64; ++i) {
            std::uint32_t f;
            std::uint32_t g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const std::uint32_t sum = a + f + table[i] + m[g];
            a = d;
            d = c;
            c = b;
            b = b + ((sum << shifts[i]) | (sum >> (32 - shifts[i])));
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    std::string hex;
    for (const std::uint32_t word : h) {
        for (int byte = 0; byte < 4; ++byte) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", (word >> (8 * byte)) & 0xFF);
            hex += digits;
        }
    }
    return hex;
}

// A TCP server on an ephemeral port of loopback. The upload connects and
// sends before it returns (the kernel queues the connection), so the test
// accepts afterwards on the same thread. The waits below only keep a broken
// upload from hanging the test.
class LoopbackServer {
public:
    // On 127.0.0.1, or with `ipv6` on ::1; on an ephemeral port unless one is given.
    explicit LoopbackServer(bool listening = true, bool ipv6 = false, std::uint16_t wantedPort = 0)
    {
        fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage storage{};
        socklen_t length;
        if (ipv6) {
            auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
            address->sin6_family = AF_INET6;
            address->sin6_addr = in6addr_loopback;
            address->sin6_port = htons(wantedPort);
            length = sizeof *address;
        } else {
            auto* address = reinterpret_cast<sockaddr_in*>(&storage);
            address->sin_family = AF_INET;
            address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address->sin_port = htons(wantedPort);
            length = sizeof *address;
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || (listening && ::listen(fd, 4) != 0)
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            ADD_FAILURE() << "cannot set up a loopback server" << (ipv6 ? " on ::1" : "");
        port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                          : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~LoopbackServer() { ::close(fd); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t Port() const { return port; }

    bool HasPendingConnection() const
    {
        pollfd waiting{fd, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

    // Accepts one connection and reads it until the client closes it.
    std::optional<std::string> Receive() const
    {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, safetyWaitMs) <= 0)
            return std::nullopt;
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return std::nullopt;
        std::string received;
        char buffer[4096];
        for (;;) {
            pollfd reading{client, POLLIN, 0};
            if (::poll(&reading, 1, safetyWaitMs) <= 0)
                break;
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(client);
        return received;
    }

private:
    static constexpr int safetyWaitMs = 10000;
    int fd = -1;
    std::uint16_t port = 0;
};

const std::string suffix = "Q7w!e9Rt-Y2u_I4o.P6a~s";  // 22 characters, a test's own secret
const CapturedBoxes::Box uploadErrorBox{CapturedBoxes::Kind::Error, "Error", "Error uploading score"};

class UploadTest : public ::testing::Test {
protected:
    void Configure(const std::string& text)
    {
        const QString folder = config.folder.path() + "/vexolan";
        QDir().mkpath(folder);
        WriteFileBytes((folder + "/vexolan.conf").toStdString(), text);
    }
    void ConfigureLoopback() { Configure("[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + suffix + "\n"); }

    // The request the server must receive, with the hash worked out here.
    static std::string ExpectedRequest(const std::string& name, const std::string& encodedName, std::int32_t score)
    {
        const std::string digits = std::to_string(score);
        return "GET /rorevodivur/games/submit_score.php?hra=vexolan_v2.0&meno=" + encodedName + "&score=" + digits
            + "&hash=" + ReferenceMd5Hex("vexolan_v2.0" + name + digits + suffix)
            + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    }

    ScopedConfigHome config;
    HeadlessPlatform platform;
};

// ---------------------------------------------------------------- digest

struct Md5Vector {
    const char* message;
    const char* digest;
};

class Md5Test : public ::testing::TestWithParam<Md5Vector> {};

TEST_P(Md5Test, MatchesTheRfc1321TestSuiteInUpperCase)
{
    // The digest of RFC 1321's test suite, printed as 32 upper-case hex
    // digits, from the game's digest and from the test's own.
    std::string expected = GetParam().digest;
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upload_detail::Md5Hex(GetParam().message), expected);
    EXPECT_EQ(ReferenceMd5Hex(GetParam().message), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    ::testing::Values(
        Md5Vector{"", "d41d8cd98f00b204e9800998ecf8427e"}, Md5Vector{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Md5Vector{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Md5Vector{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Md5Vector{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        Md5Vector{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                  "d174ab98d277d9f5a5611c2c9f419d9f"},
        Md5Vector{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57edf4a22be3c955ac49da2e2107b67a"}));

// ---------------------------------------------------------------- texts

TEST(HashInput, JoinsIdNameDecimalScoreAndSuffixWithNothingBetween)
{
    // The hash binds the unencoded texts; the score is plain decimal.
    EXPECT_EQ(HashInput("vexolan_v2.0", "noname", 12, suffix), "vexolan_v2.0noname12" + suffix);
    EXPECT_EQ(HashInput("vexolan_v2.0", "", 0, suffix), "vexolan_v2.00" + suffix);
    EXPECT_EQ(HashInput("vexolan_v2.0", "a b&c", -7, "S"), "vexolan_v2.0a b&c-7S");
}

TEST(PercentEncode, EncodesEveryByteButTheUnreservedOnesInUpperCaseHex)
{
    // Letters, digits and "-._~" pass; everything else, bytes above 127
    // included, becomes '%' and two upper-case hex digits.
    const std::pair<std::string, std::string> cases[] = {
        {"vexolan_v2.0", "vexolan_v2.0"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c", "a%20b%26c"},
        {"/?=#%+", "%2F%3F%3D%23%25%2B"},
        {"\xE9\xFF\x7F", "%E9%FF%7F"},
        {std::string("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(upload_detail::PercentEncode(text), encoded) << text;
}

// ---------------------------------------------------------------- the request

struct RequestCase {
    const char* title;
    std::string name;
    std::string encodedName;
    std::int32_t score;
};

class RequestTest : public UploadTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTest, ServerReceivesExactlyTheSignedGetAndNoBoxIsShown)
{
    // One HTTP/1.0 GET, byte for byte: the encoded name in the query, the
    // hash over the name as typed, the Host header and the empty line.
    const RequestCase& c = GetParam();
    ConfigureLoopback();
    LoopbackServer server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", c.name, c.score);
    const std::optional<std::string> received = server.Receive();
    ASSERT_TRUE(received.has_value()) << "nothing arrived";
    EXPECT_EQ(*received, ExpectedRequest(c.name, c.encodedName, c.score));
    EXPECT_EQ(received->find(suffix), std::string::npos) << "the secret was sent";
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, RequestTest,
    ::testing::Values(RequestCase{"Noname12", "noname", "noname", 12},
                      RequestCase{"SpaceAmpersandAndHighByte", "a b&c\xE9", "a%20b%26c%E9", 7},
                      RequestCase{"EmptyName", "", "", 0},
                      RequestCase{"LongerThan15", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", 3},
                      RequestCase{"NegativeScoreAndReservedBytes", "x/y%z+", "x%2Fy%25z%2B", -5}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.title); });

TEST_F(UploadTest, Noname12_RequestLineReadsPieceByPiece)
{
    // The request line for "noname" and 12 with nothing between the
    // pieces, and the hash in upper-case hex.
    ConfigureLoopback();
    LoopbackServer server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 12);
    const std::optional<std::string> received = server.Receive();
    ASSERT_TRUE(received.has_value());
    const std::string prefix = "GET /rorevodivur/games/submit_score.php?hra=vexolan_v2.0&meno=noname&score=12&hash=";
    ASSERT_EQ(received->substr(0, prefix.size()), prefix);
    const std::string hash = received->substr(prefix.size(), 32);
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hash;
    EXPECT_EQ(hash, ReferenceMd5Hex("vexolan_v2.0noname12" + suffix));
    EXPECT_EQ(received->substr(prefix.size() + 32), " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(UploadTest, RefusedConnectionShowsOneBoxAndALaterUploadWorks)
{
    // A server that cannot be reached costs one error box; the socket is
    // ready again for the next upload.
    ConfigureLoopback();
    {
        LoopbackServer closed(false);
        upload_detail::UploadScoreTo(closed.Port(), "vexolan_v2.0", "noname", 12);
    }
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0], uploadErrorBox);

    LoopbackServer server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 13);
    EXPECT_EQ(server.Receive(), ExpectedRequest("noname", "noname", 13));
    EXPECT_EQ(platform.boxes.boxes.size(), 1u) << "the working upload showed a box";
}

struct SettingsCase {
    const char* title;
    std::optional<std::string> file;  // nothing: no settings file at all
};

class BadSettingsTest : public UploadTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BadSettingsTest, UploadFailsWithOneBoxAndNoConnection)
{
    // Without a host, or without a suffix of exactly 22 ASCII characters,
    // nothing is sent and the upload counts as failed.
    const SettingsCase& c = GetParam();
    if (c.file)
        Configure(*c.file);
    LoopbackServer server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 12);
    EXPECT_FALSE(server.HasPendingConnection());
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0], uploadErrorBox);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsTest,
    ::testing::Values(SettingsCase{"NoFile", std::nullopt},
                      SettingsCase{"NoHost", "[upload]\nhashSuffix=" + suffix + "\n"},
                      SettingsCase{"EmptyHost", "[upload]\nscoreHost=\nhashSuffix=" + suffix + "\n"},
                      SettingsCase{"NoSuffix", "[upload]\nscoreHost=127.0.0.1\n"},
                      SettingsCase{"SuffixOf21", "[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + suffix.substr(1) + "\n"},
                      SettingsCase{"SuffixOf23", "[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + suffix + "x\n"},
                      SettingsCase{"SuffixNotAscii",
                                   "[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + suffix.substr(1) + "\xC3\xA9\n"},
                      SettingsCase{"KeysOutsideTheirGroup",
                                   "scoreHost=127.0.0.1\nhashSuffix=" + suffix + "\n"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.title); });

TEST_F(UploadTest, QuotedSuffixMayHoldAComma)
{
    // A suffix with a comma is written in quotes; read back it is the 22
    // characters themselves.
    Configure("[upload]\nscoreHost=scores.example.org\nhashSuffix=\"ab,defghijklmnopqrstuv\"\n");
    const std::optional<upload_detail::UploadSettings> settings = upload_detail::ReadUploadSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->scoreHost, "scores.example.org");
    EXPECT_EQ(settings->hashSuffix, "ab,defghijklmnopqrstuv");
}

TEST_F(UploadTest, UploadScoreUnconfiguredReturnsAfterOneBox)
{
    // The game's own entry point never raises; it reports through the box.
    EXPECT_NO_THROW(UploadScore("vexolan_v2.0", "noname", 12));
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0], uploadErrorBox);
}

// ---------------------------------------------------------------- the host

// Both loopbacks on one port, so that a host that resolves to either is heard.
struct BothLoopbacks {
    LoopbackServer v4;
    LoopbackServer v6{true, true, v4.Port()};

    std::uint16_t Port() const { return v4.Port(); }
    bool HasPendingConnection() const { return v4.HasPendingConnection() || v6.HasPendingConnection(); }
    // What arrived on whichever of the two was connected to.
    std::optional<std::string> Receive() const
    {
        if (v6.HasPendingConnection())
            return v6.Receive();
        return v4.Receive();
    }
};

struct HostCase {
    const char* title;
    std::string line;        // the scoreHost line as the settings file holds it
    const char* hostHeader;  // what the Host header must read; null: refused
};

class HostTest : public UploadTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostTest, NameOrAddressConnectsAnythingElseGivesTheBoxAndNoConnection)
{
    // A host is a name or an address. An IPv6 address connects to ::1 with
    // or without its brackets and goes out bracketed in Host; control
    // characters, spaces and anything that is neither are refused before any
    // connection, with the one error box.
    const HostCase& c = GetParam();
    Configure("[upload]\n" + c.line + "\nhashSuffix=" + suffix + "\n");
    BothLoopbacks server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 12);
    if (!c.hostHeader) {
        EXPECT_FALSE(server.HasPendingConnection()) << "connected although refused";
        ASSERT_EQ(platform.boxes.boxes.size(), 1u);
        EXPECT_EQ(platform.boxes.boxes[0], uploadErrorBox);
        return;
    }
    const std::optional<std::string> received = server.Receive();
    ASSERT_TRUE(received.has_value()) << "nothing arrived";
    const std::string request = ExpectedRequest("noname", "noname", 12);
    EXPECT_EQ(*received, request.substr(0, request.find("Host: ")) + "Host: " + c.hostHeader + "\r\n\r\n");
    EXPECT_TRUE(platform.boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostTest,
    ::testing::Values(
        HostCase{"Ipv4Address", "scoreHost=127.0.0.1", "127.0.0.1"},
        HostCase{"Ipv6Address", "scoreHost=::1", "[::1]"},
        HostCase{"Ipv6AddressInBrackets", "scoreHost=[::1]", "[::1]"},
        HostCase{"Ipv6AddressWrittenLong", "scoreHost=0:0:0:0:0:0:0:1", "[0:0:0:0:0:0:0:1]"},
        HostCase{"HostName", "scoreHost=localhost", "localhost"},
        // These connected before and went out verbatim in the Host header.
        HostCase{"TrailingTabEscaped", "scoreHost=127.0.0.1\\t", nullptr},
        HostCase{"TrailingTabQuoted", "scoreHost=\"127.0.0.1\t\"", nullptr},
        HostCase{"TrailingLineBreakEscaped", "scoreHost=127.0.0.1\\r\\n", nullptr},
        HostCase{"HeaderInjection", "scoreHost=127.0.0.1\\r\\nX-Injected: 1", nullptr},
        HostCase{"LeadingSpaceQuoted", "scoreHost=\" 127.0.0.1\"", nullptr},
        HostCase{"ShorthandAddress", "scoreHost=127.1", nullptr},
        HostCase{"HexadecimalAddress", "scoreHost=0x7f.1", nullptr},
        // Neither a name nor an address.
        HostCase{"NameWithLineBreak", "scoreHost=localhost\\nX: 1", nullptr},
        HostCase{"NulInTheName", "scoreHost=local\\0host", nullptr},
        HostCase{"DeleteCharacter", "scoreHost=localhost\x7F", nullptr},
        HostCase{"WithPort", "scoreHost=\"127.0.0.1:80\"", nullptr},
        HostCase{"Url", "scoreHost=http://localhost/", nullptr},
        HostCase{"Ipv4InBrackets", "scoreHost=[127.0.0.1]", nullptr},
        HostCase{"OpenBracketOnly", "scoreHost=[::1", nullptr},
        HostCase{"Ipv6WithZone", "scoreHost=::1%lo", nullptr},
        HostCase{"EmptyLabel", "scoreHost=local..host", nullptr},
        HostCase{"HyphenAtTheStartOfALabel", "scoreHost=-localhost", nullptr},
        HostCase{"LabelOf64", "scoreHost=" + std::string(64, 'a') + ".example", nullptr},
        HostCase{"NotAscii", "scoreHost=sk\xC3\xB3re.example", nullptr},
        HostCase{"UserInfo", "scoreHost=user@localhost", nullptr}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.title); });

TEST(CheckScoreHost, NamesAndAddressesPassOthersDoNot)
{
    // The rule on its own: the brackets of an IPv6 address are dropped for
    // the connection and put back for the header.
    EXPECT_EQ(upload_detail::CheckScoreHost("[2001:db8::7]"), "2001:db8::7");
    EXPECT_EQ(upload_detail::HostHeaderValue("2001:db8::7"), "[2001:db8::7]");
    EXPECT_EQ(upload_detail::HostHeaderValue("scores.example.org"), "scores.example.org");
    EXPECT_EQ(upload_detail::CheckScoreHost("::ffff:192.0.2.7"), "::ffff:192.0.2.7");
    EXPECT_EQ(upload_detail::CheckScoreHost("scores.example.org."), "scores.example.org.");
    EXPECT_EQ(upload_detail::CheckScoreHost("xn--skre-rqa.example"), "xn--skre-rqa.example");
    EXPECT_EQ(upload_detail::CheckScoreHost("my_server.lan"), "my_server.lan");
    EXPECT_EQ(upload_detail::CheckScoreHost("3com.example"), "3com.example");
    const std::string longest = std::string(63, 'a') + '.' + std::string(63, 'b') + '.' + std::string(63, 'c') + '.'
        + std::string(61, 'd');
    ASSERT_EQ(longest.size(), 253u);
    EXPECT_EQ(upload_detail::CheckScoreHost(longest), longest);
    const std::vector<std::string> refused = {
        "", ".", "..", "a..b", "example.-org", "example-.org", "192.0.2", "192.0.2.256", "1.2.3.4.5",
        "192.000.002.007", "[]", "[::1]]", "::1]", ":::1", "[scores.example.org]", "scores example.org",
        "scores.example.org:80", longest + "d", std::string(64, 'a') + ".example"};
    for (const std::string& bad : refused)
        EXPECT_EQ(upload_detail::CheckScoreHost(bad), std::nullopt) << bad;
}

// ---------------------------------------------------------------- the suffix

// The suffix as the README tells a player to write it: between double
// quotes, a backslash as \\ and a double quote as \", one more @ in front of
// a suffix that begins with @.
std::string AsTheReadmeSays(const std::string& text)
{
    std::string written = "\"";
    if (!text.empty() && text.front() == '@')
        written += '@';
    for (const char c : text) {
        if (c == '\\' || c == '"')
            written += '\\';
        written += c;
    }
    written += '"';
    return written;
}

// Collects what Qt logs while it lives.
class LogCapture {
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::Handler); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        Text() += message.toStdString() + "\n";
    }
    QtMessageHandler previous = nullptr;
};

TEST_F(UploadTest, TheReadmesExampleReadsBackExactly)
{
    // The README's own example line, as printed there.
    Configure("[upload]\nscoreHost=127.0.0.1\nhashSuffix=\"a\\\"b\\\\c;d,e@f g=h%i#jk'l\"\n");
    const std::optional<upload_detail::UploadSettings> settings = upload_detail::ReadUploadSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->hashSuffix, "a\"b\\c;d,e@f g=h%i#jk'l");
    EXPECT_EQ(AsTheReadmeSays(settings->hashSuffix), "\"a\\\"b\\\\c;d,e@f g=h%i#jk'l\"");
}

class SuffixCharacterTest : public ::testing::TestWithParam<int> {};

TEST_P(SuffixCharacterTest, WrittenAsTheReadmeSaysIsReadExactlyAndSignsTheRequest)
{
    // Each printable character, at the start, in the middle and at the end
    // of a suffix, in a settings file written as the README says: read back
    // it is the 22 characters themselves, and the request's hash is the one
    // over exactly them. Nothing of it is logged or shown.
    const char character = static_cast<char>(GetParam());
    for (const std::size_t position : {std::size_t{0}, std::size_t{10}, hashSuffixLength - 1}) {
        std::string secret = "Kq3vZ8mN1xR7tW2yB5pL0s";
        ASSERT_EQ(secret.size(), hashSuffixLength);
        secret[position] = character;
        SCOPED_TRACE("character " + std::to_string(GetParam()) + " at " + std::to_string(position));

        // A settings file of its own each time: Qt keeps what it read of a
        // file and may not notice a rewrite of the same size.
        ScopedConfigHome config;
        HeadlessPlatform platform;
        LogCapture log;
        LogCapture::Text().clear();
        QDir().mkpath(config.folder.path() + "/vexolan");
        WriteFileBytes((config.folder.path() + "/vexolan/vexolan.conf").toStdString(),
                       "[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + AsTheReadmeSays(secret) + "\n");

        const std::optional<upload_detail::UploadSettings> settings = upload_detail::ReadUploadSettings();
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->hashSuffix, secret);

        LoopbackServer server;
        upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 12);
        const std::optional<std::string> received = server.Receive();
        ASSERT_TRUE(received.has_value()) << "nothing arrived";
        EXPECT_NE(received->find("&hash=" + ReferenceMd5Hex("vexolan_v2.0noname12" + secret) + " HTTP/1.0\r\n"),
                  std::string::npos)
            << *received;
        EXPECT_EQ(received->find(secret), std::string::npos) << "the secret was sent";
        EXPECT_TRUE(platform.boxes.boxes.empty());
        EXPECT_EQ(LogCapture::Text().find(secret), std::string::npos) << "the secret was logged";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPrintableCharacter, SuffixCharacterTest, ::testing::Range(32, 127),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Code" + std::to_string(info.param);
                         });

struct MisreadSuffixCase {
    const char* title;
    std::string value;  // the hashSuffix value and what follows it to the end of the file
};

class MisreadSuffixTest : public UploadTest, public ::testing::WithParamInterface<MisreadSuffixCase> {};

TEST_P(MisreadSuffixTest, AnythingButTwentyTwoPrintableCharactersGivesTheBoxAndNoConnection)
{
    // A suffix that does not read back as 22 printable characters, however
    // the file came to say so, never signs a request: the box, no connection.
    const MisreadSuffixCase& c = GetParam();
    Configure("[upload]\nscoreHost=127.0.0.1\nhashSuffix=" + c.value);
    EXPECT_EQ(upload_detail::ReadUploadSettings(), std::nullopt);
    LoopbackServer server;
    upload_detail::UploadScoreTo(server.Port(), "vexolan_v2.0", "noname", 12);
    EXPECT_FALSE(server.HasPendingConnection());
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0], uploadErrorBox);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MisreadSuffixTest,
    ::testing::Values(
        // A lone quote runs the value on over the line break: it read as 21
        // characters and a line feed before, and signed with them.
        MisreadSuffixCase{"UnquotedDoubleQuote", "abcdefghij\"klmnopqrstu\n"},
        MisreadSuffixCase{"UnquotedDoubleQuoteBeforeMoreLines", "abcdefghij\"klmnopqrstu\nother=1\n"},
        MisreadSuffixCase{"UnclosedQuotes", "\"abcdefghijklmnopqrstuv\n"},
        MisreadSuffixCase{"UnescapedBackslashDropsALetter", "\"abcdefghij\\klmnopqrstuv\"\n"},
        MisreadSuffixCase{"SemicolonOutsideQuotesStartsAComment", "abcdefghij;lmnopqrstuv\n"},
        MisreadSuffixCase{"CommaOutsideQuotesMakesAList", "abcdefghij,lmnopqrstuv\n"},
        MisreadSuffixCase{"AtSignsNotDoubled", "\"@@cdefghijklmnopqrstuv\"\n"},
        MisreadSuffixCase{"AnotherTypeWritten", "\"@Rect(10 20 30 456789)\"\n"},
        MisreadSuffixCase{"EscapedTab", "\"abcdefghij\\tlmnopqrstuv\"\n"},
        MisreadSuffixCase{"RawTab", "\"abcdefghij\tlmnopqrstuv\"\n"},
        MisreadSuffixCase{"EscapedLineFeed", "\"abcdefghij\\nlmnopqrstuv\"\n"},
        MisreadSuffixCase{"EscapedNul", "\"abcdefghij\\0lmnopqrstuv\"\n"},
        MisreadSuffixCase{"HexEscapeOfAControlCharacter", "\"abcdefghij\\x01lmnopqrstuv\"\n"},
        MisreadSuffixCase{"RawControlCharacter", "\"abcdefghij\x01lmnopqrstuv\"\n"},
        MisreadSuffixCase{"DeleteCharacter", "\"abcdefghij\x7Flmnopqrstuv\"\n"},
        MisreadSuffixCase{"LatinLetter", "\"abcdefghij\xC3\xA9lmnopqrstuv\"\n"},
        MisreadSuffixCase{"TwentyOneAfterTrimming", " abcdefghijklmnopqrstu \n"}),
    [](const ::testing::TestParamInfo<MisreadSuffixCase>& info) { return std::string(info.param.title); });

}  // namespace
