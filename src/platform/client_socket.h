#pragma once

// A blocking TCP client: Open looks the host up and connects, SendText
// sends a whole text, Close disconnects. Each call waits on the caller's
// thread and needs no running event loop; a failure raises ESocketError
// and leaves the socket closed, so the next Open starts afresh. Host names
// are looked up best with a QCoreApplication in existence (Qt's resolver
// warns without one); numeric addresses need none.

#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <string>

class QTcpSocket;

class ESocketError : public Exception {
public:
    using Exception::Exception;
};

class TClientSocket {
public:
    TClientSocket();
    ~TClientSocket();
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;

    void Open();
    // Returns the number of bytes sent, always the whole text.
    std::size_t SendText(const std::string& text);
    void Close();
    bool Active() const;

    std::string Host;
    std::uint16_t Port = 0;
    // How long a connect (lookup included) or a send may take before it
    // counts as failed.
    int connectTimeoutMs = 10000;
    int sendTimeoutMs = 10000;

private:
    [[noreturn]] void Fail(const std::string& what);

    std::unique_ptr<QTcpSocket> socket;
};
