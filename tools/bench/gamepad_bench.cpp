// vexolan-gamepad-bench: what the game controllers cost the game.
//
//   FirstStart:  the first reading, which starts SDL's controller subsystem
//                (once per program, a moment after the window is up).
//   ReadNoPads:  one reading with nothing plugged in, as on most machines:
//                every tick's first poll and the 10 ms timer pay it.
//   ReadOnePad / ReadFourPads: one reading with virtual pads plugged in.

#include "platform/sdl/gamepads.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

void FirstStart(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Gamepads pads;
        pads.Refresh(true);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(FirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Read(benchmark::State& state)
{
    Gamepads pads;
    pads.Refresh(true);
    std::vector<SDL_Joystick*> attached;
    for (int i = 0; i < state.range(0); ++i) {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        attached.push_back(SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&description)));
    }
    pads.Refresh(true);
    if (pads.Count() != state.range(0))
        state.SkipWithError("the virtual pads did not come up");
    Sint16 value = 0;
    for (auto _ : state) {
        // A stick moving between readings, as a player's would.
        for (SDL_Joystick* joystick : attached)
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, value);
        value = static_cast<Sint16>(value + 997);
        pads.Refresh(true);
        benchmark::DoNotOptimize(pads.IsKeyDown(37));
    }
    for (SDL_Joystick* joystick : attached)
        SDL_JoystickClose(joystick);
}
BENCHMARK(Read)->Name("ReadNoPads")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read)->Name("ReadOnePad")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read)->Name("ReadFourPads")->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
