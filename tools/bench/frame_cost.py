#!/usr/bin/env python3
"""What each shown frame costs the machine: the game and the X server.

    frame_cost.py --build BUILD [--build OTHER ...] [--seconds 20] [--rounds 3] [--callgrind]

Plays the real game window on a private Xvfb (with autofire, moving left and
right) and reads the CPU time (user + system, all threads) of the game and
of the X server from /proc over the play, and the game's own frame count
from its memory. Reported per frame (microseconds) and per second of play
(CPU seconds per second). CPU time is what the processes used, not how long
they waited, so the figures hold up on a busy machine far better than times
measured by the clock. With several builds the runs alternate, build after
build, for --rounds rounds: a fair comparison in one run.

With --callgrind the game runs under valgrind's callgrind instead, which
counts the instructions it carries out between two moments of the play:
instructions per frame do not depend on the load of the machine at all
(the game runs far slower there, so fewer frames are drawn; the X server is
not counted). The profile is kept as callgrind.out.* in the current folder.

Sound plays when PULSE_SERVER names a sound server (scripts/bench.sh starts
one). Reads /proc/PID/mem of a child process, so it runs as root (or with
ptrace permission).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import xharness  # noqa: E402
from window_bench import FULL_TABLE, FrameStatistics, cpu_seconds, proc_status  # noqa: E402


def play(screen, build, seconds):
    game = xharness.GameWindow(screen, os.path.join(build, "vexolan"), os.path.join(build, "game"),
                               highscores=FULL_TABLE)
    try:
        game.wait_for_main_window()
        stats = FrameStatistics(game.process.pid, os.path.join(build, "vexolan"),
                                os.path.join(build, "frame_stats_layout"))
        game.key("Return")
        time.sleep(2)
        stats.clear()
        _, frames_before, _ = stats.read()
        game_before, x_before = cpu_seconds(game.process.pid), cpu_seconds(screen.process.pid)
        started = time.monotonic()
        keys = ["Left", "Right"]
        while time.monotonic() - started < seconds:
            game.screen.run("xdotool", "keydown", keys[0])
            time.sleep(0.5)
            game.screen.run("xdotool", "keyup", keys[0])
            keys.reverse()
        elapsed = time.monotonic() - started
        game_cpu = cpu_seconds(game.process.pid) - game_before
        x_cpu = cpu_seconds(screen.process.pid) - x_before
        _, frames_after, longest = stats.read()
        frames = frames_after - frames_before
        if frames <= 0:
            raise SystemExit("no frames counted (did the statistics clear mid-run?)")
        return {
            "frames_per_s": frames / elapsed,
            "game_us": 1e6 * game_cpu / frames,
            "x_us": 1e6 * x_cpu / frames,
            "game_s_per_s": game_cpu / elapsed,
            "x_s_per_s": x_cpu / elapsed,
            "longest_ms": longest,
            "peak_rss_mib": proc_status(game.process.pid, "VmHWM") / 1024,
            "game_over": game.menu_shown(),
        }
    finally:
        game.stop()


def play_under_callgrind(screen, build, seconds, output):
    game = xharness.GameWindow(screen, os.path.join(build, "vexolan"), os.path.join(build, "game"),
                               highscores=FULL_TABLE, launch=False)
    game.process = subprocess.Popen(
        ["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={output}",
         os.path.join(build, "vexolan")],
        cwd=game.play_dir, env=game.env, stdout=game.log, stderr=subprocess.STDOUT)
    try:
        game.wait_for_main_window(timeout=300)
        stats = FrameStatistics(game.process.pid, os.path.join(build, "vexolan"),
                                os.path.join(build, "frame_stats_layout"))
        game.key("Return")
        time.sleep(5)
        stats.clear()
        control = ["callgrind_control"]
        subprocess.run(control + ["-i", "on", str(game.process.pid)], check=True, capture_output=True)
        _, frames_before, _ = stats.read()
        time.sleep(seconds)
        _, frames_after, _ = stats.read()
        subprocess.run(control + ["-i", "off", str(game.process.pid)], check=True, capture_output=True)
        subprocess.run(control + ["-d", str(game.process.pid)], check=True, capture_output=True)
        frames = frames_after - frames_before
        game.stop()
        total = 0
        for name in os.listdir(os.path.dirname(output) or "."):
            path = os.path.join(os.path.dirname(output) or ".", name)
            if name.startswith(os.path.basename(output)):
                with open(path) as f:
                    for line in f:
                        if line.startswith("summary:") or line.startswith("totals:"):
                            total = max(total, int(line.split()[1]))
        return {"frames": frames, "instructions_per_frame": total / frames if frames else float("nan")}
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", action="append", required=True, help="a build folder (repeatable)")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--callgrind", action="store_true", help="count instructions instead of CPU time")
    options = parser.parse_args()
    builds = [os.path.abspath(b) for b in options.build]

    if options.callgrind:
        screen = xharness.VirtualScreen()
        try:
            print(f"# instructions the game carries out per frame, {options.seconds:.0f} s of play under callgrind")
            print("| build | frames counted | instructions per frame |")
            print("|---|---|---|")
            for number, build in enumerate(builds):
                r = play_under_callgrind(screen, build, options.seconds, os.path.abspath(f"callgrind.out.{number}"))
                print(f"| {build} | {r['frames']} | {r['instructions_per_frame']:,.0f} |")
        finally:
            screen.stop()
        return

    results = {b: [] for b in builds}
    loads = []
    screen = xharness.VirtualScreen()
    try:
        for _ in range(options.rounds):
            for build in builds:
                loads.append(os.getloadavg()[0])
                results[build].append(play(screen, build, options.seconds))
    finally:
        screen.stop()

    print(f"# {options.rounds} rounds of {options.seconds:.0f} s of play per build; "
          f"load average {min(loads):.1f} to {max(loads):.1f}; sound "
          f"{'on (' + os.environ['PULSE_SERVER'] + ')' if os.environ.get('PULSE_SERVER') else 'server not set'}")
    print("| build | frames/s | game µs/frame | X µs/frame | game + X CPU s/s | longest frame ms | peak RSS MiB |")
    print("|---|---|---|---|---|---|---|")
    for build, runs in results.items():
        med = {k: statistics.median(r[k] for r in runs) for k in runs[0] if k != "game_over"}
        spread = lambda k: f"{min(r[k] for r in runs):.0f}–{max(r[k] for r in runs):.0f}"  # noqa: E731
        print(f"| {build} | {med['frames_per_s']:.1f} | {med['game_us']:.0f} ({spread('game_us')}) | "
              f"{med['x_us']:.0f} ({spread('x_us')}) | {med['game_s_per_s'] + med['x_s_per_s']:.3f} | "
              f"{med['longest_ms']:.0f} | {med['peak_rss_mib']:.1f} |")


if __name__ == "__main__":
    main()
