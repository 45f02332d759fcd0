// edit_reader < EDIT.ppm: reads the text shown in the game's MPF edit from a
// screenshot of it and prints it. The picture is the edit's 33 x 21 pixels
// cut from a screenshot of the game window. The reader builds the real
// window (with nothing installed: no sounds, no boxes), puts candidate
// texts into its own MPF edit and compares what that edit paints with the
// screenshot, one character at a time from the left, as far as the edit
// shows whole characters. Run it on the same X server as the game, so that
// both paint with the same fonts.

#include "fighter.h"

#include "platform/qt/controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr char alphabet[] = "0123456789.,-";
// The frame of the edit, where the playfield behind may show at the corners.
constexpr int inset = 3;

QImage Painted(QLineEdit& edit, const std::string& text)
{
    SetEditText(edit, text);
    return edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The right-most column in which `picture` differs from the empty edit, or -1.
int LastInkColumn(const QImage& picture, const QImage& empty)
{
    for (int x = picture.width() - inset - 1; x >= inset; --x)
        for (int y = inset; y < picture.height() - inset; ++y)
            if (picture.pixel(x, y) != empty.pixel(x, y))
                return x;
    return -1;
}

// How far the two pictures differ in the columns up to `lastColumn`.
long Distance(const QImage& a, const QImage& b, int lastColumn)
{
    long sum = 0;
    for (int y = inset; y < a.height() - inset; ++y) {
        for (int x = inset; x <= lastColumn; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::string ppm((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    QImage shown;
    if (!shown.loadFromData(reinterpret_cast<const uchar*>(ppm.data()), static_cast<int>(ppm.size()), "PPM")) {
        std::fprintf(stderr, "edit_reader: no PPM picture on standard input\n");
        return 2;
    }
    shown = shown.convertToFormat(QImage::Format_RGB32);

    // The window in an empty folder: without a table its creation stops
    // early, which leaves the edits as designed.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    TForm1 form;
    QLineEdit& edit = *form.fpsmin;
    if (shown.size() != edit.size()) {
        std::fprintf(stderr, "edit_reader: the picture is not %d x %d\n", edit.width(), edit.height());
        return 2;
    }
    const QImage empty = Painted(edit, "");

    std::string text;
    for (;;) {
        char best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (const char* c = alphabet; *c; ++c) {
            const std::string candidate = text + *c;
            const QImage picture = Painted(edit, candidate);
            const int last = LastInkColumn(picture, empty);
            // Only characters the edit shows whole; the last ink column
            // may share its pixels with the next character.
            if (last < 0 || last >= edit.width() - inset - 1)
                continue;
            const long distance = Distance(picture, shown, last - 1);
            if (qEnvironmentVariableIsSet("EDIT_READER_DEBUG"))
                std::fprintf(stderr, "%s: last %d distance %ld\n", candidate.c_str(), last, distance);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = *c;
            }
        }
        // The right character is painted exactly as in the screenshot; even
        // a comma for a full stop differs by more than this.
        if (best == 0 || bestDistance > 24)
            break;
        text += best;
    }
    std::printf("%s\n", text.c_str());
    return text.empty() ? 1 : 0;
}
