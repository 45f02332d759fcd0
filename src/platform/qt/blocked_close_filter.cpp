/*
 * Turns the window manager's close request for one window into a queued call of onBlockedClose
 * while a modal window is open. The constructor interns the WM_PROTOCOLS and WM_DELETE_WINDOW
 * atoms over the application's xcb connection and installs the filter only when both resolve. The
 * destructor removes it only in that case. Each native event is matched against those atoms and
 * the window's native id before anything is done.
 */
#include "platform/qt/blocked_close_filter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed lookup gives a null reply and atom 0, which the constructor treats as unusable.
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

}  // namespace

BlockedCloseFilter::BlockedCloseFilter(QWidget& window, std::function<void()> onBlockedClose)
    : window(window), onBlockedClose(std::move(onBlockedClose))
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    protocolsAtom = InternAtom(connection, "WM_PROTOCOLS");
    deleteWindowAtom = InternAtom(connection, "WM_DELETE_WINDOW");
    if (protocolsAtom == 0 || deleteWindowAtom == 0) {
        // Zeroing the delete atom keeps Active false, so the destructor leaves the application's
        // filter list alone.
        deleteWindowAtom = 0;
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseFilter::~BlockedCloseFilter()
{
    if (Active() && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != protocolsAtom || request->data.data32[0] != deleteWindowAtom)
        return false;
    if (window.internalWinId() == 0 || request->window != window.internalWinId())
        return false;
    if (!QGuiApplication::modalWindow())
        return false;  // not blocked: Qt closes the window as usual
    // Returning true hides the request from Qt; the handler runs later from the event loop, not
    // inside the filter.
    QMetaObject::invokeMethod(&window, onBlockedClose, Qt::QueuedConnection);
    return true;
}
