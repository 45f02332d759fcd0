#pragma once

// The game world: one game in progress (Tgame) with its ships and shots, the
// keyboard polling and the flags the whole world shares. It draws through a
// TCanvas, plays through sndPlaySound and reads keys through the platform
// seams, so it runs the same in the window, in the replay runner and in tests.
//
// The fields are public on purpose: they are the game's state as the replay
// trace prints it and as the tests set it up, and the rules read each other's
// fields freely.

#include "hidden_number.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCanvas;
class TGauge;
class TImage;
class Tship;
class Tsimple;

// ---- Unit-level state, shared by every class of the game world ----

// No game sounds (hits and homing launches).
extern bool mute;
// A ship sprite was not 32 x 32: every tick destroys the player's ship.
extern bool badSprite;
// Per letter key A..Z: seen down, with the application active, at its last poll.
extern std::array<bool, 26> keyLatch;

// The key is held at this moment (whether or not the application is active).
bool KeyDown(std::int32_t vk);
// The letter key went down since its previous poll, the application active.
bool KeyPressed(std::uint8_t vk);

// The point a homing shot steers to; any x of -1 or less means none.
struct Ttarget {
    double x;
    double y;
};

inline constexpr Ttarget noTarget{-1, -1};

// The lists: a reference or nothing (null) in each entry; the game keeps the
// occupied entries at the front with a count.
using Ashots = std::vector<std::unique_ptr<Tsimple>>;
using Aships = std::vector<std::unique_ptr<Tship>>;

// ---- Shots ----

// A straight shot; also the base of the homing kinds. Owns its sprite.
class Tsimple {
public:
    Tsimple(std::uint8_t side, double x, double y, double angle);
    virtual ~Tsimple();
    Tsimple(const Tsimple&) = delete;
    Tsimple& operator=(const Tsimple&) = delete;

    // One tick of ageing, steering (homing kinds) and flight.
    virtual void Move(const Ttarget& target);
    // The sprite centred on (x, y).
    void Draw(TCanvas& canvas) const;

    const char* hitSound = nullptr;  // wave file played on a hit; not owned
    bool alive = false;
    std::unique_ptr<TBitmap> sprite;
    std::int32_t damage = 0;
    std::int32_t age = 0;
    std::uint8_t side = 0;  // isPlayer of the ships it hits: 0 player's shot, 1 enemy's
    double angle = 0;       // degrees, never wrapped
    double speed = 0;       // pixels per tick
    double x = 0;
    double y = 0;

protected:
    struct Kind;
    static const Kind simpleKind;
    static const Kind slowheatKind;
    static const Kind heatKind;
    Tsimple(const Kind& kind, std::uint8_t side, double x, double y, double angle);
    // Ageing, the lifetime and the flight along angle, shared by every kind.
    void Age(std::int32_t lifetime);
    void Fly();
    // Turns the angle towards the bearing of the target by `step` degrees.
    void Steer(const Ttarget& target, double step);
};

// A fast homing shot: accelerates from rest, turns 0.5 degrees a tick.
class Theat : public Tsimple {
public:
    Theat(std::uint8_t side, double x, double y, double angle);
    void Move(const Ttarget& target) override;
};

// A slow homing shot that turns 5 degrees a tick.
class Tslowheat : public Tsimple {
public:
    Tslowheat(std::uint8_t side, double x, double y, double angle);
    void Move(const Ttarget& target) override;
};

// ---- Weapons ----

// Turns a pull of the trigger into a volley of `count` shots of one kind,
// fanned out by `angles`, appended to the game's shot list. Owned by its ship.
class Tweapon {
public:
    Tweapon(std::uint8_t kind, std::uint8_t count, const std::vector<double>& angles);

    void Arm(std::uint8_t kind, std::uint8_t count, const std::vector<double>& angles);
    void Fire(std::uint8_t side, Ashots& shots, double x, double y, double angle, std::int32_t& shotCount);

    std::uint8_t count = 0;
    std::uint8_t kind = 0;  // 1 Tsimple, 2 Tslowheat, 3 Theat
    std::vector<double> angles;
    std::int32_t reload = 0;
};

// ---- Ships ----

// The player's ship; also the base of the enemies. Owns its sprite and weapon.
class Tship {
public:
    Tship(std::uint8_t kind, double x, double y, std::uint8_t level);
    virtual ~Tship();
    Tship(const Tship&) = delete;
    Tship& operator=(const Tship&) = delete;

    // One tick of steering inside a playfield of that size.
    virtual void Move(std::int32_t width, std::int32_t height);
    // One tick of the fire control; may append a volley.
    virtual void Fire(Ashots& shots, std::int32_t& shotCount);
    // The sprite centred on (x, y).
    void Draw(TCanvas& canvas) const;

    bool autoFire = false;
    bool isPlayer = false;
    double x = 0;
    double y = 0;
    double speed = 0;
    std::int32_t hitPoints = 0;
    std::unique_ptr<TBitmap> sprite;
    std::unique_ptr<Tweapon> weapon;
    double angle = 0;
    std::int32_t cooldown = 0;

protected:
    Tship() = default;
    // Loads the sprite, raises badSprite unless it is 32 x 32, turns on
    // transparency and turns the position arguments into the centre.
    void LoadSprite(const std::string& fileName, double argX, double argY);
};

// An enemy: drifts and bounces in the upper three sevenths and fires down.
class Tenemy : public Tship {
public:
    Tenemy(std::uint8_t kind, double x, double y, std::uint8_t level);

    void Move(std::int32_t width, std::int32_t height) override;
    void Fire(Ashots& shots, std::int32_t& shotCount) override;

    double vx = 0;
    double vy = 0;  // the enemy moves vy / 4 a tick along y
};

// ---- The game ----

// One game in progress. Owned by the window, which calls Tick every 10 ms;
// owns its score, its bitmaps and every ship and shot in its lists.
class Tgame {
public:
    Tgame(TImage& image, bool soundOn);
    ~Tgame();
    Tgame(const Tgame&) = delete;
    Tgame& operator=(const Tgame&) = delete;

    enum : std::uint8_t { Running = 0, Paused = 1, PlayerDied = 2 };
    // One step of the game; returns Running, Paused or PlayerDied (once per game).
    std::uint8_t Tick(TImage& image, TGauge& gauge);
    void SetSound(bool soundOn);

    void Draw(TCanvas& canvas);
    Ttarget FindTarget(std::uint8_t side) const;
    void MoveAll(std::int32_t width, std::int32_t height);
    void FireAll();
    void RemoveDead();
    void CheckHits();
    void SpawnEnemies();

    std::int32_t shipCount = 0;
    std::int32_t shotCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t frame = 0;
    std::unique_ptr<Tcoded> score;
    Aships ships;
    Ashots shots;
    bool paused = false;
    std::unique_ptr<TBitmap> background;
    std::array<std::unique_ptr<TBitmap>, 10> digits;

private:
    // The player's ship when entry 0 holds it, else null.
    Tship* Player() const;
    // The score for a dead enemy and the fan upgrade at every fifteenth point.
    void ScoreKill(const Tship& dead);
    // Steps of Tick, in their order.
    void PollPauseAndSound();
    void ApplySelfDestruction();
    std::uint8_t ShowHitPoints(TGauge& gauge);
};
