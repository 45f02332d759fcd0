#include "hra/hra.h"

#include "asset_names.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gauge.h"
#include "platform/image.h"
#include "platform/services.h"

namespace {

constexpr std::size_t initialShotListLength = 50;
constexpr std::size_t shipListLength = 20;
constexpr TColor digitTransparentColor = RGB(255, 0, 255);
constexpr std::int32_t playerHitPoints = 200;

constexpr std::uint8_t VK_K = 'K';
constexpr std::uint8_t VK_P = 'P';
constexpr std::uint8_t VK_S = 'S';

// Closes the gaps the dead left in one pass: the survivors keep their order
// at the front and the count ends behind the last of them.
template <typename Entry>
void Compact(std::vector<Entry>& list, std::int32_t& count)
{
    const std::int32_t n = count;
    for (std::int32_t i = 0; i < n; ++i) {
        if (list[i]) {
            continue;
        }
        for (std::int32_t k = i + 1; k < n; ++k) {
            if (list[k]) {
                list[i] = std::move(list[k]);
                break;
            }
        }
    }
    count = 0;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        if (list[i]) {
            count = i + 1;
            break;
        }
    }
}

}  // namespace

Tgame::Tgame(TImage& image, bool soundOn)
{
    mute = !soundOn;
    badSprite = false;
    shots.resize(initialShotListLength);
    ships.resize(shipListLength);
    frame = 0;
    score = std::make_unique<Tcoded>(0);
    keyLatch.fill(false);
    for (int d = 0; d < 10; ++d) {
        digits[d] = std::make_unique<TBitmap>();
        digits[d]->LoadFromFile(asset::DigitSprite(d));
        digits[d]->SetTransparentColor(digitTransparentColor);
        digits[d]->SetTransparent(true);
    }
    shotCount = 0;
    shipCount = 0;
    width = image.Width();
    height = image.Height();

    // The player's ship stands in entry 0 for as long as it lives.
    ships[shipCount] = std::make_unique<Tship>(1, width / 2, height - height / 10, 1);
    ships[shipCount]->hitPoints = playerHitPoints;
    ships[shipCount]->autoFire = true;
    shipCount = 1;

    background = std::make_unique<TBitmap>();
    background->LoadFromFile(asset::background);
}

Tgame::~Tgame() = default;

std::uint8_t Tgame::Tick(TImage& image, TGauge& gauge)
{
    // P and S: polled first, so they work while paused.
    PollPauseAndSound();
    if (paused) {
        return Paused;
    }
    ++frame;
    // The picture shows the state at the start of the tick.
    Draw(image.Canvas());
    CheckHits();
    // K and a wrong-sized ship sprite end the game.
    ApplySelfDestruction();
    // The gauge, and the player's death reported once.
    const std::uint8_t result = ShowHitPoints(gauge);
    RemoveDead();
    SpawnEnemies();
    FireAll();
    MoveAll(width, height);
    image.Repaint();
    return result;
}

void Tgame::PollPauseAndSound()
{
    if (KeyPressed(VK_P)) {
        paused = !paused;
    }
    if (KeyPressed(VK_S)) {
        mute = !mute;
    }
}

void Tgame::ApplySelfDestruction()
{
    // K acts for as long as it is held, not once per press.
    if (Tship* player = Player(); player != nullptr && KeyDown(VK_K) && ApplicationActive()) {
        player->hitPoints = 0;
    }
    if (Tship* player = Player(); badSprite && player != nullptr) {
        player->hitPoints = 0;
    }
}

std::uint8_t Tgame::ShowHitPoints(TGauge& gauge)
{
    Tship* player = Player();
    // The gauge clamps the value to its own range.
    gauge.SetProgress(player != nullptr ? player->hitPoints : 0);
    if (player != nullptr && player->hitPoints <= 0) {
        gauge.SetProgress(0);
        gauge.SetEnabled(false);
        return PlayerDied;
    }
    return Running;
}

void Tgame::SetSound(bool soundOn)
{
    mute = !soundOn;
}

Tship* Tgame::Player() const
{
    Tship* first = ships.empty() ? nullptr : ships[0].get();
    return first != nullptr && first->isPlayer ? first : nullptr;
}

void Tgame::Draw(TCanvas& canvas)
{
    // The background scrolls down a pixel a tick and repeats every height.
    const std::int64_t r = frame % height;
    canvas.Draw(0, static_cast<int>(r), *background);
    canvas.Draw(0, static_cast<int>(r - height), *background);
    for (std::int32_t i = 0; i < shipCount; ++i) {
        ships[i]->Draw(canvas);
    }
    for (std::int32_t i = 0; i < shotCount; ++i) {
        shots[i]->Draw(canvas);
    }
    // The last three digits of the score, with leading zeros, right-aligned
    // one pixel from the edge with one pixel between digits. A score pushed
    // past what the scrambled number holds wraps to a negative one; its
    // digits are drawn without the sign, never from outside the ten sprites.
    std::int32_t v = score->GetValue();
    for (int k = 1; k <= 3; ++k) {
        const TBitmap& digit = *digits[v < 0 ? -(v % 10) : v % 10];
        canvas.Draw(width - k * digit.Width() - k, 1, digit);
        v /= 10;
    }
}

Ttarget Tgame::FindTarget(std::uint8_t side) const
{
    for (std::int32_t i = 0; i < shipCount; ++i) {
        const Tship& ship = *ships[i];
        if (static_cast<std::uint8_t>(ship.isPlayer) != side) {
            return Ttarget{ship.x, ship.y};
        }
    }
    return noTarget;
}

void Tgame::MoveAll(std::int32_t width, std::int32_t height)
{
    // Homing shots steer to where their target stood before the ships moved.
    const Ttarget enemyTarget = FindTarget(1);
    const Ttarget playerTarget = FindTarget(0);
    for (std::int32_t i = 0; i < shipCount; ++i) {
        ships[i]->Move(width, height);
    }
    for (std::int32_t i = 0; i < shotCount; ++i) {
        Tsimple& shot = *shots[i];
        shot.Move(shot.side == 0 ? enemyTarget : playerTarget);
        // A shot exactly on an edge is still in.
        if (shot.x < 0 || shot.x > width || shot.y < 0 || shot.y > height) {
            shot.alive = false;
        }
    }
}

void Tgame::FireAll()
{
    for (std::int32_t i = 0; i < shipCount; ++i) {
        ships[i]->Fire(shots, shotCount);
    }
}

void Tgame::RemoveDead()
{
    // Release every dead object first, then close the gaps in one pass.
    for (std::int32_t i = 0; i < shotCount; ++i) {
        if (!shots[i]->alive) {
            shots[i].reset();
        }
    }
    Compact(shots, shotCount);
    for (std::int32_t i = 0; i < shipCount; ++i) {
        if (ships[i]->hitPoints <= 0) {
            ScoreKill(*ships[i]);
            ships[i].reset();
        }
    }
    Compact(ships, shipCount);
}
