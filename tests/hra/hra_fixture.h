#pragma once

// Shared set-up of the game-world tests: a temporary folder holding sprite
// files the test writes itself (made the working directory for the test's
// lifetime), the headless platform (scripted keys, recorded sounds), the
// world's flags reset, and RandSeed restored afterwards.

#include "hra/hra.h"
#include "platform/headless/headless_platform.h"

#include <QColor>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The colours the folder paints its sprites with, so that a test can tell
// on the canvas what was drawn where.
namespace sprite_colour {
inline const QColor ship{0, 200, 0};
inline const QColor enemy{200, 0, 0};
inline const QColor shot{250, 250, 0};
inline QColor Digit(int d) { return QColor(20 * d + 10, 40, 220); }
// The background encodes its own row: red = row % 256, green = row / 256.
inline QColor BackgroundRow(int row) { return QColor(row % 256, row / 256, 77); }
}  // namespace sprite_colour

class SpriteFolder {
public:
    // Writes every sprite of the game: 32 x 32 ships, 5 x 7 digits, a
    // 500 x 700 background and small shots of distinct sizes
    // (simple 3 x 5, simple2 5 x 3, slowheat 7 x 7, heat 9 x 9).
    SpriteFolder();
    ~SpriteFolder();
    SpriteFolder(const SpriteFolder&) = delete;
    SpriteFolder& operator=(const SpriteFolder&) = delete;

    // A sprite filled with `colour` whose lower-left pixel is black, the
    // transparent colour the bitmap picks for itself.
    void Write(const std::string& name, int width, int height, const QColor& colour);
    void WriteInvalid(const std::string& name);
    void Remove(const std::string& name);

private:
    QTemporaryDir dir;
    QString previous;
};

// A standard pseudo-random generator: the one the game's Random is documented
// to be, kept here to predict draws independently of the game's code.
struct Lcg {
    std::uint32_t seed;
    std::int32_t Next(std::int32_t range)
    {
        seed = seed * 134775813u + 1u;
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(range)) * seed) >> 32);
    }
};

// The seed whose next step gives `next`: Random's step run backwards.
std::uint32_t SeedBefore(std::uint32_t next);

class HraTest : public ::testing::Test {
protected:
    HraTest();
    ~HraTest() override;

    HeadlessPlatform platform;
    SpriteFolder folder;
    std::uint32_t savedSeed;
};
