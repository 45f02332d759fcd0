// VEXOlan: a vertical space shooter in one window.

#include "fighter.h"
#include "gamepad_menu.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtPlatform platform;

    // The icon files are decoded on a thread of their own while the window
    // is made, and given to the window once it is on the screen.
    auto iconImages = std::async(std::launch::async, [] {
        std::vector<QImage> images;
        for (const char* iconFile : {"vexolan-64.png", "vexolan.png"}) {
            if (QFileInfo::exists(QString::fromLatin1(iconFile)))
                images.emplace_back(QString::fromLatin1(iconFile));
        }
        return images;
    });

    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    ConnectPadStart(platform.keys, *form);
    form->show();

    QTimer::singleShot(0, &application, [&iconImages] {
        QIcon icon;
        for (const QImage& image : iconImages.get()) {
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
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
