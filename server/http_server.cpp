/*
 * Runs libmicrohttpd on a listening socket opened here, answers through ScoreService, and adds a
 * sweeper thread that enforces a deadline on request heads. For each connection, Notify creates a
 * Connection and registers it in a shared set. Target records the raw request target, Access works
 * out the Reply on its first call and queues it on the next, and Completed resets the state for
 * the next request on the same connection. Every 250 ms the sweeper walks the set under
 * connectionsMutex and shuts down the sockets whose head is overdue. Stop ends the sweeper before
 * it stops the daemon.
 */
#include "http_server.h"

#include "score_service.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace scores {

using SteadyClock = std::chrono::steady_clock;

struct HttpServer::Connection {
    // Stays -1 when the library reported no descriptor, and the sweeper then skips the connection.
    int socket = -1;
    // The time the current request began: the connection's start, or the
    // end of the answer before it.
    std::atomic<SteadyClock::rep> requestStart{0};
    // Atomic because library threads write it while the sweeper reads it; while it is true the
    // sweeper leaves the connection alone.
    std::atomic<bool> headComplete{false};
    bool shutDown = false;  // guarded by connectionsMutex
    std::string target;     // the request target as sent
    Reply reply;            // worked out, not yet handed to the library
};

namespace {

// A raw steady-clock tick count, compared only with other Now values and with the deadline
// converted to the same tick unit.
SteadyClock::rep Now()
{
    return SteadyClock::now().time_since_epoch().count();
}

// errno must still hold the failing call's code here, which is why ListenOn saves it and puts it
// back around close.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A listening socket of our own, so that a failure to bind says why, and so
// that port 0 can tell which port it got.
int ListenOn(const std::string& listen, std::uint16_t port, bool reusePort, std::string& shown, std::uint16_t& bound)
{
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    bool dualStack = false;
    // An empty address means one IPv6 socket on all addresses, which also takes IPv4 clients once
    // IPV6_V6ONLY is cleared below.
    if (listen.empty()) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_addr = in6addr_any;
        ipv6->sin6_port = htons(port);
        length = sizeof *ipv6;
        dualStack = true;
    } else if (inet_pton(AF_INET, listen.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        length = sizeof *ipv4;
    } else if (inet_pton(AF_INET6, listen.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        length = sizeof *ipv6;
    } else {
        throw std::runtime_error("--listen takes an IPv4 or IPv6 address, not " + listen);
    }

    int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The IPv4 fallback applies only to the empty address; an explicit IPv6 address that cannot
    // get a socket fails.
    if (fd < 0 && dualStack) {
        // No IPv6 on this machine: all IPv4 addresses instead.
        address = {};
        ipv4->sin_family = AF_INET;
        ipv4->sin_addr.s_addr = htonl(INADDR_ANY);
        ipv4->sin_port = htons(port);
        length = sizeof *ipv4;
        fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (fd < 0)
        Fail("cannot make a socket");
    const int on = 1;
    const int off = 0;
    // The result is ignored: this only lets a restarted server bind while old connections linger,
    // and binding still works without it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // When port sharing was asked for, failing to get it is an error, not something to ignore.
    if (reusePort && setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
        close(fd);
        Fail("cannot share the port");
    }
    if (address.ss_family == AF_INET6 && dualStack)
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);

    // The printed form brackets IPv6 so that a port can follow it, as in [::]:8080.
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
    else
        inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text);
    std::string where = text;
    if (address.ss_family == AF_INET6) {
        where.insert(where.begin(), '[');
        where += ']';
    }

    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // close may change errno, so the bind error is saved and restored for Fail's message.
        const int error = errno;
        close(fd);
        errno = error;
        Fail("cannot listen on " + where + ":" + std::to_string(port));
    }
    if (::listen(fd, 1024) != 0) {
        close(fd);
        Fail("cannot listen on " + where + ":" + std::to_string(port));
    }
    // With port 0 the kernel picks the port, and getsockname reads it back: a request for port 0
    // on all addresses might end up shown as [::]:41234.
    sockaddr_storage actual{};
    socklen_t actualLength = sizeof actual;
    getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &actualLength);
    bound = ntohs(actual.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&actual)->sin_port
                                              : reinterpret_cast<sockaddr_in6*>(&actual)->sin6_port);
    shown = where + ":" + std::to_string(bound);
    return fd;
}

// As many connections as the open-file limit allows, raising the soft limit
// to the hard one first.
unsigned ConnectionCeiling(unsigned wanted, unsigned threads)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    // The soft limit is raised to the hard one; whether setrlimit succeeded or not, the limit is
    // read again, so the value actually in force is used.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The reserve grows with threads: 4 threads reserve 64 + 16 = 80 descriptors.
    const rlim_t reserve = 64 + 4 * static_cast<rlim_t>(threads);  // databases, epoll, logs
    // With wanted 1000, 4 threads and a limit of 1024, 1024 is not above 1080, so the result is
    // 1024 - 80 = 944; a limit at or below the reserve gives 1.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > wanted + reserve)
        return wanted;
    return limit.rlim_cur > reserve ? static_cast<unsigned>(limit.rlim_cur - reserve) : 1;
}

// Sums each header as name, ": ", value and CR LF; for example "Host" with value "a" counts 4 + 1
// + 4 = 9, and a missing value counts 0.
MHD_Result CountHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    *static_cast<std::size_t*>(cls) += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;  // ": " and CR LF
    return MHD_YES;
}

// Values stay as sent: the service decodes them itself.
size_t KeepEscapes(void*, MHD_Connection*, char* text)
{
    // Reporting the full length leaves the text untouched, so percent escapes reach the service
    // undecoded.
    return std::strlen(text);
}

}  // namespace

// Static functions with the signatures the library expects; as a friend of HttpServer they reach
// its connection set and its service.
struct HttpCallbacks {
    static void Notify(void* cls, MHD_Connection* connection, void** socketContext,
                       MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<HttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            // Each connection's state is allocated here and freed in the CLOSED branch below; the
            // library carries the pointer as the socket context in between.
            auto* state = new HttpServer::Connection;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            state->socket = info ? info->connect_fd : -1;
            state->requestStart = Now();
            *socketContext = state;
            // The state is fully set before it enters the set, so the sweeper never sees a
            // half-made entry.
            const std::lock_guard lock(server->connectionsMutex);
            server->connections.insert(state);
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            // Called before the library closes the socket: once the state
            // is out of the set, the sweeper can no longer touch it.
            auto* state = static_cast<HttpServer::Connection*>(*socketContext);
            {
                const std::lock_guard lock(server->connectionsMutex);
                server->connections.erase(state);
            }
            // Deleting after the erase and outside the lock is possible because the sweeper only
            // reaches states through the set.
            delete state;
            *socketContext = nullptr;
        }
    }

    static HttpServer::Connection* StateOf(MHD_Connection* connection)
    {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<HttpServer::Connection*>(info->socket_context) : nullptr;
    }

    // Called with the request target as sent, before anything is decoded.
    static void* Target(void*, const char* uri, MHD_Connection* connection)
    {
        HttpServer::Connection* state = StateOf(connection);
        if (state)
            state->target = uri;
        // The returned pointer becomes the request context for Access and Completed; a null one
        // makes Access refuse the request.
        return state;
    }

    static void Completed(void*, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
    {
        auto* state = static_cast<HttpServer::Connection*>(*requestContext);
        if (!state)
            return;
        // Swapping with an empty string frees the target's memory instead of keeping its capacity
        // for the life of the connection.
        std::string().swap(state->target);
        state->reply = Reply();
        // The deadline clock restarts for the next request on a kept-alive connection. It is
        // written before headComplete is cleared, so the sweeper never sees a watched connection
        // with the old start time.
        state->requestStart = Now();
        state->headComplete = false;
    }

    // The first call brings the head: the answer is worked out (and a
    // submission stored) then. It is handed over at the next call, because
    // the library closes any connection whose answer comes with the head;
    // a request with a body gets its answer at the first piece of the body,
    // and the connection ends after it.
    static MHD_Result Access(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                             const char*, size_t* uploadSize, void** requestContext)
    {
        auto* server = static_cast<HttpServer*>(cls);
        auto* state = static_cast<HttpServer::Connection*>(*requestContext);
        // MHD_NO makes the library drop the connection.
        if (!state)
            return MHD_NO;
        if (!state->headComplete) {
            // Set before the service runs, so the sweeper stops watching while a possibly slow
            // database call is under way.
            state->headComplete = true;
            Request request;
            request.method = method;
            request.target = state->target;
            MHD_get_connection_values(connection, MHD_HEADER_KIND, CountHeader, &request.headerBytes);
            const MHD_ConnectionInfo* client =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            request.client = client ? client->client_addr : nullptr;
            state->reply = server->service.Answer(request);
            return MHD_YES;
        }
        *uploadSize = 0;
        // uploadSize was zeroed above, which marks any body piece as consumed. The body is copied
        // into the library's buffer (MUST_COPY), so the reply can be cleared right after queueing.
        const Reply& reply = state->reply;
        MHD_Response* response = MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()),
                                                                 MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
        for (const auto& [name, value] : reply.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        const MHD_Result queued = MHD_queue_response(connection, reply.status, response);
        // Destroying drops only this code's reference; a queued response lives on in the library
        // until it is sent.
        MHD_destroy_response(response);
        state->reply = Reply();
        return queued;
    }
};

HttpServer::HttpServer(const HttpSettings& settings, ScoreService& service)
    : service(service), deadline(settings.timeoutSeconds)
{
    listenSocket = ListenOn(settings.listen, settings.port, settings.reusePort, address, port);
    // At least one thread, even when the settings ask for 0.
    const unsigned threads = std::max(1u, settings.threads);
    maxConnections = ConnectionCeiling(settings.maxConnections, threads);

    MHD_OptionItem options[] = {
        {MHD_OPTION_LISTEN_SOCKET, listenSocket, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, threads, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, maxConnections, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, settings.connectionsPerAddress, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, settings.timeoutSeconds, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, 32 * 1024, nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&HttpCallbacks::Notify), this},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&HttpCallbacks::Target), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpCallbacks::Completed), this},
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&KeepEscapes), nullptr},
        // HTTP/1.1 without Host is refused, as the protocol asks.
        {MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr},
        {MHD_OPTION_END, 0, nullptr},
    };
    // The listening socket, limits and callbacks all pass in through the options array; the port
    // argument of 0 is not used for binding.
    daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr,
                              &HttpCallbacks::Access, this, MHD_OPTION_ARRAY, options, MHD_OPTION_END);
    // The daemon did not take the socket, so it is closed here.
    if (!daemon) {
        close(listenSocket);
        throw std::runtime_error("the HTTP library could not start on " + address);
    }
    // The sweeper starts last, once the daemon is running and connections can appear in the set.
    sweeper = std::thread(&HttpServer::Sweep, this);
}

HttpServer::~HttpServer()
{
    Stop();
}

void HttpServer::Stop()
{
    {
        const std::lock_guard lock(sweeperMutex);
        // Set under sweeperMutex, so the sweeper's wait predicate cannot miss it between its check
        // and its sleep.
        stopping = true;
    }
    sweeperWake.notify_all();
    // The sweeper is joined before the daemon stops, so no sweep runs while the library is closing
    // its connections.
    if (sweeper.joinable())
        sweeper.join();
    if (daemon) {
        // Quiescing hands the listening socket back, to be closed here.
        const MHD_socket handedBack = MHD_quiesce_daemon(daemon);
        MHD_stop_daemon(daemon);
        // daemon is cleared so that a second call to Stop skips this block.
        daemon = nullptr;
        if (handedBack != MHD_INVALID_SOCKET)
            close(handedBack);
    }
}

void HttpServer::Sweep()
{
    // The deadline in steady-clock ticks, the same unit Now returns; a deadline of 0 turns the
    // sweep off through the limit > 0 test.
    const auto limit = std::chrono::duration_cast<SteadyClock::duration>(deadline).count();
    std::unique_lock wait(sweeperMutex);
    // Wakes every 250 ms, or at once when stopping, and the predicate ends the loop then; a head
    // can therefore run up to about 250 ms past the deadline before it is cut.
    while (!sweeperWake.wait_for(wait, std::chrono::milliseconds(250), [&] { return stopping; })) {
        const SteadyClock::rep now = Now();
        const std::lock_guard lock(connectionsMutex);
        for (Connection* connection : connections) {
            // A connection is cut only while its head is still incomplete, only once, and only
            // when it has a descriptor.
            if (limit > 0 && !connection->shutDown && !connection->headComplete
                && now - connection->requestStart > limit && connection->socket >= 0) {
                // The library sees the connection end and closes it itself.
                shutdown(connection->socket, SHUT_RDWR);
                connection->shutDown = true;
            }
        }
    }
}

}  // namespace scores
