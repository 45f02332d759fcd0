#include "platform/qt/keyboard_and_pads.h"

#include "platform/qt/keyboard_filter.h"

KeyboardAndPads::KeyboardAndPads(QtKeyboard& keyboard) : keyboard(keyboard)
{
    timer.setInterval(readingIntervalMs);
    connect(&timer, &QTimer::timeout, this, [this] { Read(); });
    QTimer::singleShot(firstReadingMs, this, [this] {
        Read();
        timer.start();
    });
}

bool KeyboardAndPads::IsKeyDown(int vk) const
{
    // Asking is what makes the pads be read: the game's polls are the
    // moments their state matters. The polls of one tick come within a
    // millisecond and share one reading; the timer's readings between
    // ticks do not stand in for it.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPollReading >= std::chrono::milliseconds(1)) {
        auto& self = const_cast<KeyboardAndPads&>(*this);
        self.Read();
        self.lastPollReading = now;
    }
    return keyboard.IsKeyDown(vk) || pads.IsKeyDown(vk);
}

bool KeyboardAndPads::IsApplicationActive() const { return keyboard.IsApplicationActive(); }

void KeyboardAndPads::Read()
{
    pads.Refresh(keyboard.IsApplicationActive());
    // Starting a game from inside a tick would pull the game away under
    // its own feet: the press is carried out once the event loop is back.
    for (int presses = pads.TakeEnterPresses(); presses > 0; --presses) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onEnter)
                    onEnter();
            },
            Qt::QueuedConnection);
    }
}
