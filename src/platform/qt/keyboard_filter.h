#pragma once

// The real keyboard: an event filter on the application that keeps the
// held state of every key from its press and release events, whichever
// widget has the focus. The game polls this state each tick the way the
// Windows call GetAsyncKeyState answers it: the key is down now, whichever
// window has the focus. Auto-repeated presses change nothing.
//
// Key events reach only the focused window, so on X11 the keyboard asks
// the X server instead where events cannot tell: when the application
// becomes active it takes the server's held keys as its own (a key pressed
// or let go meanwhile is seen at once), and while it is inactive it answers
// from the server (a held Ctrl keeps firing, a key let go is up). Where
// there is no X server to ask (Wayland), every key is forgotten when the
// application loses the focus and a key held when it comes back is seen
// only at its next press: a key must never stay down after it was let go.

#include "platform/services.h"

#include <QObject>

#include <bitset>
#include <chrono>
#include <memory>

class QKeyEvent;
class X11Keymap;

// The virtual-key code of a Qt key, or 0 for a key the game has no code for.
int VirtualKeyOf(int qtKey);

class QtKeyboard : public QObject, public KeyboardState {
    Q_OBJECT
public:
    // Installs itself on the running QApplication and finds its X server, if any.
    QtKeyboard();
    ~QtKeyboard() override;

    bool IsKeyDown(int vk) const override;
    bool IsApplicationActive() const override;

    // Whether keys held outside the window can be known (the application runs on X11).
    bool AsksServer() const { return server != nullptr; }

    // Called by the application state signal; public so that tests can drive it.
    void ApplicationStateChanged(Qt::ApplicationState state);
    void ForgetAllKeys() { down.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Record(const QKeyEvent& event, bool isDown);
    // The server's held keys, asked at most once a millisecond: one tick's
    // polls of several keys cost one round trip.
    const std::bitset<256>& ServerKeys() const;

    std::bitset<256> down;
    std::unique_ptr<X11Keymap> server;
    mutable std::bitset<256> serverKeys;
    mutable std::chrono::steady_clock::time_point serverKeysRead{};
};
