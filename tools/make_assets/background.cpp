// The star field behind the game. It scrolls down one pixel per tick and
// starts over every playfieldHeight rows, so every part of it is periodic in
// y by construction: the nebula's noise lattice wraps in y, and each star is
// also drawn one period above and below itself. The last row thus runs on
// into the first as smoothly as any two neighbouring rows.

#include "art.h"
#include "random_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace make_assets {

namespace {

struct Light {
    double r, g, b;
};

class Field {
public:
    Field(int width, int height) : width(width), height(height), pixels(static_cast<std::size_t>(width * height)) {}

    void Add(int x, int y, Light colour, double amount)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        Light& p = pixels[static_cast<std::size_t>(y * width + x)];
        p.r += colour.r * amount;
        p.g += colour.g * amount;
        p.b += colour.b * amount;
    }

    const int width;
    const int height;
    std::vector<Light> pixels;
};

// Value noise whose lattice repeats every playfieldHeight rows: `cell`
// must divide playfieldHeight.
double PeriodicNoise(std::uint64_t seed, double x, double y, int cell)
{
    const int cellsPerPeriod = playfieldHeight / cell;
    const double fx = x / cell, fy = y / cell;
    const auto ix = static_cast<std::int64_t>(std::floor(fx));
    const auto iy = static_cast<std::int64_t>(std::floor(fy));
    const double tx = fx - static_cast<double>(ix), ty = fy - static_cast<double>(iy);
    auto wrap = [&](std::int64_t row) { return ((row % cellsPerPeriod) + cellsPerPeriod) % cellsPerPeriod; };
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double v00 = LatticeValue(seed, ix, wrap(iy)), v10 = LatticeValue(seed, ix + 1, wrap(iy));
    const double v01 = LatticeValue(seed, ix, wrap(iy + 1)), v11 = LatticeValue(seed, ix + 1, wrap(iy + 1));
    const double sx = smooth(tx), sy = smooth(ty);
    const double top = v00 + (v10 - v00) * sx, bottom = v01 + (v11 - v01) * sx;
    return top + (bottom - top) * sy;
}

double Clouds(std::uint64_t seed, double x, double y)
{
    // Cell sizes all divide the 700-row period.
    constexpr std::array<int, 4> cells{175, 70, 35, 14};
    constexpr std::array<double, 4> weights{0.5, 0.27, 0.15, 0.08};
    double sum = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
        sum += weights[i] * PeriodicNoise(seed + i, x, y, cells[i]);
    return sum;
}

double Ramp(double low, double high, double v)
{
    const double t = std::clamp((v - low) / (high - low), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

void PaintNebula(Field& field)
{
    const Light space{3, 4, 12};
    const Light violet{62, 18, 88};
    const Light teal{8, 46, 70};
    for (int y = 0; y < field.height; ++y) {
        for (int x = 0; x < field.width; ++x) {
            const double a = Ramp(0.45, 0.8, Clouds(101, x, y));
            const double b = Ramp(0.5, 0.85, Clouds(202, x * 1.3, y));
            // Fine grain so the clouds look dusty rather than smeared.
            const double grain = 0.85 + 0.3 * PeriodicNoise(303, x, y, 2);
            field.Add(x, y, space, 1.0);
            field.Add(x, y, violet, a * grain * 0.8);
            field.Add(x, y, teal, b * grain * 0.7);
        }
    }
}

Light StarTint(RandomSource& random)
{
    constexpr std::array<Light, 6> tints{{{1.0, 1.0, 1.0}, {0.78, 0.88, 1.0}, {0.7, 0.8, 1.0},
                                          {1.0, 0.93, 0.75}, {1.0, 0.8, 0.6}, {0.95, 0.85, 1.0}}};
    return tints[static_cast<std::size_t>(random.Below(static_cast<int>(tints.size())))];
}

// Draws a star at (x, y) in every period that reaches the picture.
template <typename Draw>
void EachPeriod(const Field& field, int y, Draw draw)
{
    for (int top = -playfieldHeight; top < field.height + playfieldHeight; top += playfieldHeight)
        draw(y + top);
}

void PaintStars(Field& field)
{
    RandomSource random(0x5EED'0047ULL);
    const double full = 255.0;

    // Far away: faint single pixels.
    for (int i = 0; i < 1100; ++i) {
        const int x = random.Below(playfieldWidth), y = random.Below(playfieldHeight);
        const Light tint = StarTint(random);
        const double level = random.Range(0.12, 0.38) * full;
        EachPeriod(field, y, [&](int py) { field.Add(x, py, tint, level); });
    }
    // Middle distance: brighter, with a soft cross of neighbours.
    for (int i = 0; i < 220; ++i) {
        const int x = random.Below(playfieldWidth), y = random.Below(playfieldHeight);
        const Light tint = StarTint(random);
        const double level = random.Range(0.5, 0.8) * full;
        EachPeriod(field, y, [&](int py) {
            field.Add(x, py, tint, level);
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                field.Add(x + dx, py + dy, tint, level * 0.18);
        });
    }
    // Near: a few bright stars with a halo and short spikes.
    for (int i = 0; i < 28; ++i) {
        const int x = random.Below(playfieldWidth), y = random.Below(playfieldHeight);
        const Light tint = StarTint(random);
        const double level = random.Range(0.85, 1.0) * full;
        const int spike = 1 + random.Below(3);
        const double halo = random.Range(0.8, 1.6);
        EachPeriod(field, y, [&](int py) {
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    field.Add(x + dx, py + dy, tint, level * 0.55 * std::exp(-(dx * dx + dy * dy) / (2 * halo * halo)));
            field.Add(x, py, {1, 1, 1}, level * 0.6);
            for (int d = 1; d <= spike + 1; ++d) {
                const double fade = level * 0.45 / d;
                field.Add(x + d, py, tint, fade);
                field.Add(x - d, py, tint, fade);
                field.Add(x, py + d, tint, fade);
                field.Add(x, py - d, tint, fade);
            }
        });
    }
}

QRgb ToPixel(const Light& light)
{
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(light.r), channel(light.g), channel(light.b));
}

}  // namespace

QImage MakeBackground(int periods)
{
    Field field(playfieldWidth, playfieldHeight * periods);
    PaintNebula(field);
    PaintStars(field);
    QImage picture(field.width, field.height, QImage::Format_RGB32);
    for (int y = 0; y < field.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < field.width; ++x)
            line[x] = ToPixel(field.pixels[static_cast<std::size_t>(y * field.width + x)]);
    }
    return picture;
}

}  // namespace make_assets
