/*
 * Maps a game controller's Start button onto Enter: from the menu it starts a new game through the
 * name edit, and over an open modal box it presses Enter on that box.
 */
#include "gamepad_menu.h"

#include "fighter.h"
#include "platform/qt/controls.h"
#include "platform/qt/keyboard_and_pads.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

void PressEnter(QWidget& target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
}

}  // namespace

void ConnectPadStart(KeyboardAndPads& keys, TForm1& form)
{
    // The guarded pointer turns null when the window is destroyed, so both lambdas, which may
    // outlive it, then do nothing.
    QPointer<TForm1> window(&form);
    // The menu is up while the name edit is.
    keys.pads.startIsEnter = [window] { return window && !window->meno->isHidden(); };
    keys.onEnter = [window] {
        if (!window)
            return;
        if (QWidget* box = QApplication::activeModalWidget()) {
            QWidget* focus = box->focusWidget();
            // The box's focused widget gets the key press and release, or the box itself when
            // nothing in it has focus.
            PressEnter(focus ? *focus : *box);
            return;
        }
        // A game may have started since Start went down.
        if (window->meno->isHidden() || !window->meno->isEnabled())
            return;
        // menoKeyPress takes the key by reference, so it needs a variable.
        char key = '\r';
        window->menoKeyPress(key);
    };
}
