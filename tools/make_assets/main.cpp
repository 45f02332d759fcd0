// make_assets FOLDER: writes the game's sprites, sounds and icons into FOLDER
// (made if missing). Runs without a display.

#include "make_assets.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_assets: cannot make folder %s\n", argv[1]);
        return 1;
    }
    QString error;
    if (!make_assets::WriteAllAssets(folder, &error)) {
        std::fprintf(stderr, "make_assets: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
