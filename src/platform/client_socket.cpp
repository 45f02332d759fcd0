#include "platform/client_socket.h"

#include <QNetworkProxy>
#include <QTcpSocket>

TClientSocket::TClientSocket() = default;

TClientSocket::~TClientSocket() = default;

bool TClientSocket::Active() const
{
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void TClientSocket::Fail(const std::string& what)
{
    const std::string cause = socket ? socket->errorString().toStdString() : std::string();
    if (socket)
        socket->abort();
    socket.reset();
    std::string message = what;
    message += ' ';
    message += Host;
    message += ':';
    message += std::to_string(Port);
    if (!cause.empty()) {
        message += ": ";
        message += cause;
    }
    throw ESocketError(message);
}

void TClientSocket::Open()
{
    Close();
    socket = std::make_unique<QTcpSocket>();
    // The request is to reach the score server itself, not whatever proxy
    // the desktop names.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->connectToHost(QString::fromLatin1(Host.data(), static_cast<qsizetype>(Host.size())), Port);
    if (!socket->waitForConnected(connectTimeoutMs))
        Fail("Cannot connect to");
}

std::size_t TClientSocket::SendText(const std::string& text)
{
    if (!Active())
        Fail("Not connected to");
    const qint64 written = socket->write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size()))
        Fail("Cannot send to");
    // Without an event loop nothing leaves Qt's buffer unless we wait for it.
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(sendTimeoutMs))
            Fail("Cannot send to");
    }
    return text.size();
}

void TClientSocket::Close()
{
    if (!socket)
        return;
    // Everything sent has left Qt's buffer already; closing the
    // descriptor lets the system deliver the rest and end the connection.
    socket->abort();
    socket.reset();
}
