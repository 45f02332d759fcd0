/*
 * Gives tests a raw client for the server. Connect opens a TCP connection, SendAll writes a
 * request, ReadAnswer collects one response into an Answer, and Exchange does all three on a new
 * connection and then closes it. Answer keeps the head and body apart, and Header looks up a field
 * in the head without regard to case.
 */
#pragma once

// A test's side of an HTTP exchange over a real socket: the request goes out
// byte for byte as written, the answer comes back whole.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace http_client {

struct Answer {
    int status = 0;  // 0: no answer
    std::string head;
    std::string body;

    std::optional<std::string> Header(const std::string& name) const
    {
        std::string lowerHead;
        for (const char c : head)
            lowerHead += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string lowerName;
        for (const char c : name)
            lowerName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name is searched for right after a line end, so the status line never matches and
        // "X-Content-Length" cannot match "Content-Length". Both sides are lower-cased byte for
        // byte, so an index in lowerHead is the same index in head.
        const std::size_t at = lowerHead.find("\r\n" + lowerName + ":");
        if (at == std::string::npos)
            return std::nullopt;
        // Skips the line end (2 bytes) and the colon (1 byte). With head "HTTP/1.0 200
        // OK\r\nRetry-After: 60\r\n", at is 15 and start is 29, the space, which the loop steps
        // past to reach "60".
        std::size_t start = at + 3 + name.size();
        while (start < head.size() && head[start] == ' ')
            ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

inline int Connect(std::uint16_t port, const char* address = "127.0.0.1")
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, address, &to.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising a
        // SIGPIPE that would end the test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one answer: the head, then Content-Length bytes of body (none for
// HEAD), or up to the end of the connection without a length.
inline Answer ReadAnswer(int fd, bool head = false, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    Answer answer;
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<std::size_t> bodyLength;
    std::size_t headEnd = std::string::npos;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                // The head keeps its last "\r\n" so Header can find the end of the final field;
                // the status is read from positions 9 to 11 of "HTTP/1.x NNN".
                answer.head = received.substr(0, headEnd + 2);
                if (answer.head.size() > 12 && answer.head.starts_with("HTTP/1."))
                    answer.status = std::stoi(answer.head.substr(9, 3));
                const auto length = answer.Header("Content-Length");
                // A HEAD answer has no body whatever its length says. With no Content-Length the
                // length stays unknown, and reading goes on until the peer closes, poll times out
                // or the deadline passes.
                bodyLength = head ? 0 : length ? std::stoul(*length) : std::optional<std::size_t>();
            }
        }
        if (headEnd != std::string::npos && bodyLength && received.size() >= headEnd + 4 + *bodyLength)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[16384];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    if (headEnd != std::string::npos)
        answer.body = received.substr(headEnd + 4, bodyLength ? *bodyLength : std::string::npos);
    return answer;
}

// One request on a connection of its own.
inline Answer Exchange(std::uint16_t port, const std::string& request, bool head = false)
{
    const int fd = Connect(port);
    if (fd < 0)
        return {};
    SendAll(fd, request);
    const Answer answer = ReadAnswer(fd, head);
    close(fd);
    return answer;
}

}  // namespace http_client
