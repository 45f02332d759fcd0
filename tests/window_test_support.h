#pragma once

// What the tests of the window share: a folder of their own to run in, with
// plain test sprites and a high-score table written into it.

#include "asset_names.h"
#include "highscore_table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace window_test {

inline void WriteSprite(const QString& name, int width, int height, QRgb fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    image.setPixel(width / 2, height / 2, qRgb(255, 255, 255));
    ASSERT_TRUE(image.save(name, "BMP")) << name.toStdString();
}

// Every sprite the game loads, in the sizes it expects.
inline void WriteSprites()
{
    WriteSprite(asset::background, 500, 700, qRgb(0, 0, 40));
    for (int d = 0; d < 10; ++d)
        WriteSprite(QString::fromStdString(asset::DigitSprite(d)), 8, 12, qRgb(255, 0, 255));
    WriteSprite(asset::ship, 32, 32, qRgb(0, 0, 0));
    for (int kind = 1; kind <= 3; ++kind)
        WriteSprite(QString::fromStdString(asset::EnemySprite(kind)), 32, 32, qRgb(0, 0, 0));
    for (const char* shot : {asset::enemyShot, asset::playerShot, asset::heatShot, asset::slowheatShot})
        WriteSprite(shot, 4, 8, qRgb(0, 0, 0));
}

inline void WriteTable(const QByteArray& text)
{
    QFile file(THighscoreTable::fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

inline QByteArray ReadTable()
{
    QFile file(THighscoreTable::fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray ZeroTable() { return QByteArray("0 \r\n").repeated(10); }

// A fresh folder as the working directory for the object's lifetime.
class WorkingFolder {
public:
    WorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString Path() const { return folder.path(); }

private:
    QTemporaryDir folder;
    QString previous;
};

}  // namespace window_test
