#pragma once

// Qt drops the window manager's request to close a window (on X11 a
// WM_DELETE_WINDOW message) while a modal box blocks that window, so a
// player could not close the game while its boxes keep coming. This filter
// sees the requests for one window before Qt does: while a modal window is
// open it hands them to `onBlockedClose`, run from the event loop; at any
// other time it lets Qt close the window as usual. Where Qt does not run on
// X11 (Wayland, the offscreen platform of the tests) it stays idle.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    // Installs itself on the running application when that runs on X11.
    BlockedCloseFilter(QWidget& window, std::function<void()> onBlockedClose);
    ~BlockedCloseFilter() override;
    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

    // Whether it listens.
    bool Active() const { return deleteWindowAtom != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window;
    std::function<void()> onBlockedClose;
    std::uint32_t protocolsAtom = 0;
    std::uint32_t deleteWindowAtom = 0;
};
