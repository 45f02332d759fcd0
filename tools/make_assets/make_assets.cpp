/*
 * Lists every picture and sound the game loads, with how each is made, and writes them into a
 * folder. Pictures are held as a name, a deferred maker and a QImage::save format; sounds as a
 * name and a SoundKind. AssetFileNames and WriteAllAssets build both lists, so the names reported
 * and the files written come from the same tables.
 */
#include "make_assets.h"

#include "art.h"
#include "asset_names.h"
#include "sound.h"
#include "wav_writer.h"

#include <QDir>
#include <QImage>

#include <functional>
#include <utility>

namespace make_assets {

namespace {

// The maker is called only when the picture is written, so listing names renders nothing.
struct Picture {
    std::string name;
    std::function<QImage()> make;
    const char* format;
};

struct Sound {
    std::string name;
    SoundKind kind;
};

// The eight fixed entries come first, then enemy kinds 1 to 3, then digits 0 to 9, giving 21
// pictures.
std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures{
        {asset::background, [] { return MakeBackground(); }, "BMP"},
        {asset::ship, MakeShip, "BMP"},
        {asset::enemyShot, [] { return MakeShot(ShotKind::enemySimple); }, "BMP"},
        {asset::playerShot, [] { return MakeShot(ShotKind::playerSimple); }, "BMP"},
        {asset::heatShot, [] { return MakeShot(ShotKind::heat); }, "BMP"},
        {asset::slowheatShot, [] { return MakeShot(ShotKind::slowheat); }, "BMP"},
        {icon, [] { return MakeIcon(256); }, "PNG"},
        {smallIcon, [] { return MakeIcon(64); }, "PNG"},
    };
    // Each kind is captured by value, so every lambda keeps its own number after the loop moves
    // on.
    for (int kind = 1; kind <= 3; ++kind)
        pictures.push_back({asset::EnemySprite(kind), [kind] { return MakeEnemy(kind); }, "BMP"});
    for (int digit = 0; digit <= 9; ++digit)
        pictures.push_back({asset::DigitSprite(digit), [digit] { return MakeDigit(digit); }, "BMP"});
    return pictures;
}

std::vector<Sound> Sounds()
{
    return {
        {asset::heatLaunch, SoundKind::heatLaunch}, {asset::slowheatLaunch, SoundKind::slowheatLaunch},
        {asset::heatHit, SoundKind::heatHit},       {asset::slowheatHit, SoundKind::slowheatHit},
        {asset::simpleHit, SoundKind::simpleHit},   {asset::laser, SoundKind::laser},
        {asset::boltgun, SoundKind::boltgun},
    };
}

}  // namespace

// Pictures first, then sounds, in table order: 21 plus 7 gives 28 names.
std::vector<std::string> AssetFileNames()
{
    std::vector<std::string> names;
    for (const Picture& p : Pictures())
        names.push_back(p.name);
    for (const Sound& s : Sounds())
        names.push_back(s.name);
    return names;
}

bool WriteAllAssets(const QString& folder, QString* error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = QStringLiteral("no such folder: %1").arg(folder);
        return false;
    }
    for (const Picture& p : Pictures()) {
        const QString path = dir.filePath(QString::fromStdString(p.name));
        // Each picture is rendered here, once per call, and then saved in the entry's format.
        if (!p.make().save(path, p.format)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    for (const Sound& s : Sounds()) {
        // The error pointer is passed on to WriteWav, and its failure stops the run before any
        // later sound is written.
        if (!WriteWav(dir.filePath(QString::fromStdString(s.name)), MakeSound(s.kind), error))
            return false;
    }
    return true;
}

}  // namespace make_assets
