#pragma once

// The real keyboard: an event filter on the application that keeps the
// held state of every key from its press and release events, whichever
// widget has the focus. The game polls this state each tick the way the
// Windows call GetAsyncKeyState answers it. Auto-repeated presses change
// nothing. When the application loses the focus every key is forgotten,
// since a release that happens elsewhere never reaches us and a key must
// never stay down after it was let go.

#include "platform/services.h"

#include <QObject>

#include <bitset>

class QKeyEvent;

// The virtual-key code of a Qt key, or 0 for a key the game has no code for.
int VirtualKeyOf(int qtKey);

class QtKeyboard : public QObject, public KeyboardState {
    Q_OBJECT
public:
    // Installs itself on the running QApplication.
    QtKeyboard();
    ~QtKeyboard() override;

    bool IsKeyDown(int vk) const override;
    bool IsApplicationActive() const override;

    // Called by the application state signal; public so that tests can drive it.
    void ApplicationStateChanged(Qt::ApplicationState state);
    void ForgetAllKeys() { down.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Record(const QKeyEvent& event, bool isDown);

    std::bitset<256> down;
};
