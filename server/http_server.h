#pragma once

// The HTTP side of the server, on libmicrohttpd: a pool of threads, each
// with an epoll loop, answering HTTP/1.0 and 1.1 through a ScoreService.
// The library bounds the connections (in all and per address), the memory
// of each connection and the idle time; this class adds a deadline for the
// whole request head, so that a client trickling a byte at a time cannot
// hold a connection either.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

struct MHD_Daemon;

namespace scores {

class ScoreService;

struct HttpSettings {
    std::string listen;  // an IPv4 or IPv6 address; empty for all
    std::uint16_t port = 80;  // 0 for any free port
    unsigned threads = 4;
    unsigned maxConnections = 1000;
    unsigned connectionsPerAddress = 32;
    unsigned timeoutSeconds = 10;  // idle time, and the time to send a request head
    bool reusePort = false;  // let several servers listen on the same port
};

class HttpServer {
public:
    // Binds and starts answering; throws std::runtime_error naming the cause.
    HttpServer(const HttpSettings& settings, ScoreService& service);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t Port() const { return port; }
    // "127.0.0.1:80", "[::]:80"
    std::string Address() const { return address; }
    unsigned MaxConnections() const { return maxConnections; }

    struct Connection;  // one client socket's state

private:
    ScoreService& service;
    std::chrono::seconds deadline;
    int listenSocket = -1;
    std::uint16_t port = 0;
    std::string address;
    unsigned maxConnections = 0;
    MHD_Daemon* daemon = nullptr;

    std::mutex connectionsMutex;
    std::unordered_set<Connection*> connections;
    std::mutex sweeperMutex;
    std::condition_variable sweeperWake;
    bool stopping = false;
    std::thread sweeper;

    void Sweep();
    void Stop();

    friend struct HttpCallbacks;
};

}  // namespace scores
