#!/usr/bin/env python3
"""Measures the real game window on a private Xvfb.

    window_bench.py --build BUILD [--seconds 30] [--starts 5]

- Start-up: from starting the program to its first painted window (the
  menu's green on the screen), over several fresh starts.
- Frame pacing: the game plays for --seconds with autofire; then the mean
  frame time exactly as the game measures it (frameTimeSum / frameCount)
  and the longest frame (maxFrameTime), read from the running program's
  memory. The statistics are cleared two seconds after NEW GAME, so the
  figures cover the game running, not its start.
- Resident memory: VmRSS at the end of the play and the peak VmHWM.
- Sound on against sound off: the same play once with sound on and once
  with S pressed at the start; with the process's CPU time for each.
- Beside each play, timer_jitter runs a bare 10 ms timer and reports its
  longest gap, and the game's main thread's time spent ready to run but
  waiting for a CPU is read from /proc: a long frame on a busy machine is
  the scheduler's when the control sees gaps as long.

Reads /proc/PID/mem of a child process, so it runs as root (or with
ptrace permission). Prints a Markdown table.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import xharness  # noqa: E402

FULL_TABLE = b"".join(b"1000 bench\r\n" for _ in range(10))  # no score of a short game enters


class FrameStatistics:
    """The window's frameTimeSum, frameCount and maxFrameTime in a running game."""

    def __init__(self, pid, executable, layout_tool):
        offsets = subprocess.run([layout_tool], capture_output=True, text=True, check=True).stdout.split()
        self.sum_offset, self.count_offset, self.max_offset = (int(o) for o in offsets)
        symbols = subprocess.run(["nm", "--defined-only", executable], capture_output=True, text=True,
                                 check=True).stdout
        form1 = [line.split()[0] for line in symbols.splitlines() if line.endswith(" Form1")]
        if not form1:
            raise SystemExit(f"{executable} has no symbol Form1 (stripped?)")
        base = self.load_base(pid, os.path.realpath(executable))
        self.pid = pid
        self.form1_pointer = base + int(form1[0], 16)

    @staticmethod
    def load_base(pid, executable):
        with open(f"/proc/{pid}/maps") as maps:
            for line in maps:
                fields = line.split()
                if len(fields) >= 6 and fields[5] == executable and fields[2] == "00000000":
                    return int(fields[0].split("-")[0], 16)
        raise SystemExit("cannot find where the game is loaded")

    def _form(self, mem):
        mem.seek(self.form1_pointer)
        return int.from_bytes(mem.read(8), "little")

    def read(self):
        with open(f"/proc/{self.pid}/mem", "rb") as mem:
            form = self._form(mem)
            values = []
            for offset in (self.sum_offset, self.count_offset, self.max_offset):
                mem.seek(form + offset)
                values.append(int.from_bytes(mem.read(8), "little", signed=True))
        return values

    def clear(self):
        """Clears all three; repeated until a timer event did not undo it."""
        for _ in range(20):
            with open(f"/proc/{self.pid}/mem", "r+b") as mem:
                form = self._form(mem)
                for offset in (self.sum_offset, self.count_offset, self.max_offset):
                    mem.seek(form + offset)
                    mem.write((0).to_bytes(8, "little"))
            time.sleep(0.05)
            _, count, maximum = self.read()
            if 0 < count < 20 and maximum < 1000:
                return
        raise SystemExit("could not clear the frame statistics")


def proc_status(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])  # kB
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_queue_wait(pid):
    """Seconds the main thread has spent ready to run but waiting for a CPU."""
    with open(f"/proc/{pid}/task/{pid}/schedstat") as schedstat:
        return int(schedstat.read().split()[1]) / 1e9


def measure_start(screen, build, runs):
    times = []
    for _ in range(runs):
        game = xharness.GameWindow(screen, os.path.join(build, "vexolan"), os.path.join(build, "game"),
                                   highscores=FULL_TABLE, launch=False)
        out = subprocess.run([os.path.join(build, "x11_helper"), "first-paint", "20000",
                              os.path.join(build, "vexolan")],
                             cwd=game.play_dir, env=game.env, capture_output=True, text=True).stdout.split()
        pid, ms = int(out[0]), float(out[2])
        os.kill(pid, 15)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            time.sleep(0.3)
        game.stop()
        if ms < 0:
            raise SystemExit("the window was not painted")
        times.append(ms)
    return times


def measure_play(screen, build, seconds, sound_on):
    game = xharness.GameWindow(screen, os.path.join(build, "vexolan"), os.path.join(build, "game"),
                               highscores=FULL_TABLE)
    try:
        game.wait_for_main_window()
        stats = FrameStatistics(game.process.pid, os.path.join(build, "vexolan"),
                                os.path.join(build, "frame_stats_layout"))
        game.key("Return")
        if not sound_on:
            time.sleep(0.2)
            game.key("s")
        time.sleep(2)
        stats.clear()
        cpu_before = cpu_seconds(game.process.pid)
        waited_before = run_queue_wait(game.process.pid)
        control = subprocess.Popen([os.path.join(build, "timer_jitter"), str(int(seconds))],
                                   stdout=subprocess.PIPE, text=True)
        time.sleep(seconds)
        total, count, longest = stats.read()
        cpu = cpu_seconds(game.process.pid) - cpu_before
        waited = run_queue_wait(game.process.pid) - waited_before
        control_longest, control_over_20, _ = (int(v) for v in control.communicate(timeout=60)[0].split())
        result = {
            "mean_ms": total / count if count else float("nan"),
            "frames": count,
            "max_ms": longest,
            "rss_mb": proc_status(game.process.pid, "VmRSS") / 1024,
            "peak_rss_mb": proc_status(game.process.pid, "VmHWM") / 1024,
            "cpu_percent": 100 * cpu / seconds,
            "waited_ms_per_s": 1000 * waited / seconds,
            "control_max_ms": control_longest,
            "control_over_20": control_over_20,
            "game_over": game.menu_shown(),
        }
        return result
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder (vexolan, x11_helper, game/)")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--starts", type=int, default=5)
    options = parser.parse_args()
    build = os.path.abspath(options.build)

    screen = xharness.VirtualScreen()
    try:
        starts = measure_start(screen, build, options.starts)
        plays = {label: measure_play(screen, build, options.seconds, on) for label, on in
                 (("sound on", True), ("sound off", False))}
    finally:
        screen.stop()

    print(f"Start-up to the first painted window, {len(starts)} starts: "
          f"median {statistics.median(starts):.0f} ms, min {min(starts):.0f} ms, max {max(starts):.0f} ms")
    print()
    print(f"| {options.seconds:.0f} s of play | mean frame (ms) | frames | longest frame (ms) | "
          "control timer: longest gap (ms), gaps over 20 ms | main thread waiting for a CPU (ms/s) | "
          "RSS (MB) | peak RSS (MB) | CPU | game over at the end |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for label, r in plays.items():
        print(f"| {label} | {r['mean_ms']:.3f} | {r['frames']} | {r['max_ms']} | "
              f"{r['control_max_ms']}, {r['control_over_20']} | {r['waited_ms_per_s']:.1f} | {r['rss_mb']:.1f} | "
              f"{r['peak_rss_mb']:.1f} | {r['cpu_percent']:.1f} % | {'yes' if r['game_over'] else 'no'} |")
    print("(The control timer is timer_jitter, a program that runs only a 10 ms timer, beside the game at the "
          "same time: a long gap there is the machine's, not the game's.)")


if __name__ == "__main__":
    main()
