// VEXOlan: a vertical space shooter in one window.

#include "fighter.h"
#include "gamepad_menu.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtPlatform platform;

    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    ConnectPadStart(platform.keys, *form);
    form->show();

    // The icon files are read (decoded) as they are added; that waits until
    // the window is on the screen.
    QTimer::singleShot(0, &application, [] {
        QIcon icon;
        for (const char* iconFile : {"vexolan-64.png", "vexolan.png"}) {
            if (QFileInfo::exists(QString::fromLatin1(iconFile)))
                icon.addFile(QString::fromLatin1(iconFile));
        }
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
    });
    const int result = application.exec();
    Form1 = nullptr;
    form.reset();
    // The table is saved by now. Should the audio back end still hold the
    // sound thread (a sound it never finishes with), the program leaves
    // without waiting for it: its window is gone, and a program that never
    // ends is worse than sounds cut short.
    if (!platform.sound.Close()) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
