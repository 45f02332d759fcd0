// vexolan-bench: how long one game step (Tick, drawing included) takes at
// three loads, headless, with the game's own sprites.
//
//   Start: a new game, the player's ship alone.
//   Busy:  the player, 10 enemies and 100 shots in flight.
//   Full:  the player, 19 enemies (a full list of 20 ships) and 400 shots.
//
// The loads are held steady: before each timed tick (outside the timing) the
// lists are topped up to the load and trimmed back to it, so every tick
// draws, tests, fires and moves the same numbers of objects. No ship dies,
// since all of them are given hit points no shot can use up. Each tick is
// timed alone, so besides the mean the 50th and 99th percentiles and the
// longest tick are reported (counters p50_us, p99_us, max_us).
//
// Run it from anywhere: it plays in the folder of the generated assets.

#include "hra/hra.h"
#include "platform/gauge.h"
#include "platform/headless/headless_platform.h"
#include "platform/image.h"
#include "platform/qt/wave_player.h"
#include "asset_names.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int unkillable = 1'000'000'000;

struct Load {
    int enemies;
    int shots;
};

class SteadyGame {
public:
    SteadyGame(Load load, bool soundOn) : load(load), game(image, soundOn)
    {
        if (game.ships.size() < static_cast<std::size_t>(load.enemies + 1))
            game.ships.resize(static_cast<std::size_t>(load.enemies + 1));
        if (game.shots.size() < static_cast<std::size_t>(load.shots) + 50)
            game.shots.resize(static_cast<std::size_t>(load.shots) + 50);
        TopUp();
    }

    // Back to exactly the load: dead or departed objects replaced, extra
    // shots fired by the ships dropped.
    void TopUp()
    {
        Tship& player = *game.ships[0];
        player.hitPoints = unkillable;
        while (game.shipCount < load.enemies + 1) {
            const auto kind = static_cast<std::uint8_t>(1 + game.shipCount % 3);
            game.ships[game.shipCount] = std::make_unique<Tenemy>(kind, Coordinate(500), Coordinate(300), 3);
            ++game.shipCount;
        }
        for (int i = 1; i < game.shipCount; ++i)
            game.ships[i]->hitPoints = unkillable;
        while (game.shotCount > load.shots) {
            --game.shotCount;
            game.shots[game.shotCount].reset();
        }
        while (game.shotCount < load.shots) {
            game.shots[game.shotCount] = NewShot(game.shotCount);
            ++game.shotCount;
        }
        platform.sound.calls.clear();
    }

    // The step, and its drawing carried out onto the picture (the window
    // carries it out the same way into its own buffer when it paints).
    std::uint8_t Tick()
    {
        const std::uint8_t result = game.Tick(image, gauge);
        benchmark::DoNotOptimize(image.Picture().constBits());
        return result;
    }

private:
    double Coordinate(int range) { return std::uniform_int_distribution<int>(0, range - 1)(random); }

    // Half the shots the player's, going up; half the enemies', going down;
    // one in four of each homing.
    std::unique_ptr<Tsimple> NewShot(int index)
    {
        const auto side = static_cast<std::uint8_t>(index % 2);
        const double angle = side == 0 ? 270 : 90;
        const double x = Coordinate(500);
        const double y = Coordinate(700);
        switch (index % 8) {
        case 2: return std::make_unique<Theat>(side, x, y, angle);
        case 3: return std::make_unique<Tslowheat>(side, x, y, angle);
        default: return std::make_unique<Tsimple>(side, x, y, angle);
        }
    }

    HeadlessPlatform platform;
    TImage image{500, 700};
    TGauge gauge;
    Load load;
    std::mt19937 random{2024};
    Tgame game;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Passes each sound on and counts it.
class CountingSound : public SoundPlayer {
public:
    explicit CountingSound(SoundPlayer& next) : next(next) {}
    bool Play(const std::string& fileName, unsigned flags) override
    {
        ++count;
        return next.Play(fileName, flags);
    }
    long count = 0;

private:
    SoundPlayer& next;
};

// The window's sound player in place of the recording one, every game sound
// decoded before the timing starts.
class RealSound {
public:
    RealSound() : scope(Services())
    {
        for (const char* name : asset::startupSounds)
            player.Preload(name);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

private:
    PlatformServices Services()
    {
        PlatformServices services = Platform();
        services.sound = &counting;
        return services;
    }

    WavePlayer player;

public:
    CountingSound counting{player};

private:
    ScopedPlatform scope;
};

void TickAtLoad(benchmark::State& state, Load load, bool soundOn)
{
    SteadyGame game(load, soundOn);
    std::unique_ptr<RealSound> sound;
    if (soundOn)
        sound = std::make_unique<RealSound>();
    state.counters["audio_output"] = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        game.TopUp();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(game.Tick());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
        // Lets the player's voices run as they would between two timer events.
        if (soundOn)
            QCoreApplication::processEvents();
    }
    ReportPercentiles(state, micros);
    if (sound)
        state.counters["sounds_per_tick"] = static_cast<double>(sound->counting.count) / static_cast<double>(micros.size());
}

void BM_TickStart(benchmark::State& state) { TickAtLoad(state, {0, 0}, false); }
void BM_TickBusy(benchmark::State& state) { TickAtLoad(state, {10, 100}, false); }
void BM_TickFull(benchmark::State& state) { TickAtLoad(state, {19, 400}, false); }
// Sound on: every hit and homing launch starts a sound in the window's own
// player (QSoundEffect; with no audio output on the machine it plays nothing,
// and the audio_output counter says so).
void BM_TickBusySoundOn(benchmark::State& state) { TickAtLoad(state, {10, 100}, true); }

BENCHMARK(BM_TickStart)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickBusy)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickFull)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickBusySoundOn)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Bitmaps are QImages, which want a GUI application; no display needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    if (chdir(VEXOLAN_BENCH_GAME_DIR) != 0) {
        std::perror("vexolan-bench: " VEXOLAN_BENCH_GAME_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
