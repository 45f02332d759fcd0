#!/usr/bin/env python3
"""The game beside the other shooters, measured the same way in one run.

    side_by_side.py --build BUILD [--repeats 2] [--play 20] [--starts 10]

Runs the shared measuring script (peer_measure.sh, in ../shared/tools or as
--peer-measure names it) on its built-in peers (chromium-bsu, xgalaga++,
kobodeluxe, which scripts/bench.sh installs) and on this game, added with
--add: started in a fresh folder holding its sprites, its sounds and a full
high-score table (so that no box comes first), Enter to start a game,
autofire, Enter again every 3 s (harmless in play; after a game over it
starts the next one). Prints the Markdown table of the README: per program
the median over the repeats of the time from start to its window mapped,
its CPU use and the X server's in driven play, their sum, and the peak
resident memory.

Beside them, as a floor, two programs that only show a scrolling 500 x 700
picture 100 times a second: a bare Qt window and a bare X11 shared-memory
window (bare_windows.cpp).

Then, for this game alone, --starts starts with libmap_probe.so preloaded:
the time from exec to the map request and the CPU used by then, which the
script's figure adds the X server's answer and its polling to.
"""

import argparse
import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import xharness  # noqa: E402

FULL_TABLE = b"".join(b"1000 bench\r\n" for _ in range(10))
PEER_NAMES = {"chromium-bsu": "Chromium B.S.U.", "xgalaga++": "XGalaga++", "kobodeluxe": "Kobo Deluxe",
              "vexolan": "VEXOlan", "bare-qt": "(floor) a bare Qt window, 500 × 700 at 100 frames/s",
              "bare-shm": "(floor) a bare X11 shared-memory window, 500 × 700 at 100 frames/s"}


def game_folder(build):
    folder = tempfile.mkdtemp(prefix="vexolan-side-")
    play = os.path.join(folder, "game")
    shutil.copytree(os.path.join(build, "game"), play, ignore=shutil.ignore_patterns("highscor.es", "*.conf"))
    with open(os.path.join(play, "highscor.es"), "wb") as f:
        f.write(FULL_TABLE)
    return folder, play


def median_or_dash(values, digits):
    numbers = []
    for v in values:
        try:
            numbers.append(float(v))
        except ValueError:
            pass
    return f"{statistics.median(numbers):.{digits}f}" if numbers else "–"


def spread(values, digits):
    numbers = [float(v) for v in values if v not in ("-", "")]
    if not numbers:
        return "–"
    low, high = min(numbers), max(numbers)
    return f"{low:.{digits}f}" if f"{low:.{digits}f}" == f"{high:.{digits}f}" else f"{low:.{digits}f}–{high:.{digits}f}"


def side_by_side(options, play_dir):
    out = tempfile.mkdtemp(prefix="vexolan-peers-")
    spec = (f"vexolan|cd {play_dir} && exec {os.path.join(options.build, 'vexolan')}|pid|key:Return sleep:1|none|"
            "Left|Right|hold|Return|")
    # Two programs that only show a scrolling 500 x 700 picture 100 times a
    # second, with Qt and without any toolkit: the floor under the game.
    floors = [f"bare-qt|exec {os.path.join(options.build, 'bare_qt_window')}|pid|sleep:0.1|none|Left|Right|hold||",
              f"bare-shm|exec {os.path.join(options.build, 'bare_shm_window')}|pid|sleep:0.1|none|Left|Right|hold||"]
    command = ["bash", options.peer_measure, "-d", str(options.play), "-r", str(options.repeats), "-o", out,
               "--add", spec]
    for floor in floors:
        command += ["--add", floor]
    run = subprocess.run(command, capture_output=True, text=True)
    sys.stderr.write(run.stderr)
    print("Raw rows of peer_measure.sh (every run):")
    print(run.stdout)
    rows = {}
    with open(os.path.join(out, "results.tsv")) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            rows.setdefault(row["name"].split("#")[0], []).append(row)
    print("| program | start → window mapped (s) | game CPU s/s in play | X server CPU s/s | game + X server | "
          "peak RSS (MiB) |")
    print("|---|---|---|---|---|---|")
    for name, runs in rows.items():
        sums = []
        for r in runs:
            try:
                sums.append(f"{float(r['play_cpu_per_s']) + float(r['xsrv_cpu_per_s']):.3f}")
            except ValueError:
                pass
        statuses = {r["status"] for r in runs}
        note = "" if statuses <= {"ok", "ok (2nd try)"} else f" ({', '.join(sorted(statuses))})"
        print(f"| {PEER_NAMES.get(name, name)}{note} | {spread([r['start_s'] for r in runs], 2)} | "
              f"{spread([r['play_cpu_per_s'] for r in runs], 3)} | {spread([r['xsrv_cpu_per_s'] for r in runs], 3)} | "
              f"{spread(sums, 3)} | {spread([r['hwm_mib'] for r in runs], 0)} |")
    print(f"(ranges over {options.repeats} runs each; screenshots and logs in {out})")


def starts(options, play_dir):
    screen = xharness.VirtualScreen()
    walls, cpus = [], []
    try:
        env = screen.env()
        env["LD_PRELOAD"] = os.path.join(options.build, "libmap_probe.so")
        for _ in range(options.starts):
            game = subprocess.Popen([os.path.join(options.build, "vexolan")], cwd=play_dir, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            line = ""
            while not ("map_probe:" in line and " mapped " in line):
                line = game.stderr.readline()
                if not line:
                    break
            game.terminate()
            game.wait(timeout=30)
            fields = line.split()
            if "mapped" not in fields:
                raise SystemExit(f"no window mapped: {line!r}")
            walls.append(float(fields[4]))
            cpus.append(float(fields[7]))
    finally:
        screen.stop()
    print(f"Exec to the map request of the window, {len(walls)} starts: median {statistics.median(walls):.0f} ms "
          f"({min(walls):.0f}–{max(walls):.0f} ms), CPU by then median {statistics.median(cpus):.0f} ms "
          "(counted in 10 ms clock ticks)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--peer-measure", default=os.path.join(HERE, "..", "..", "..", "shared", "tools",
                                                                 "peer_measure.sh"))
    parser.add_argument("--repeats", type=int, default=2)
    parser.add_argument("--play", type=int, default=20)
    parser.add_argument("--starts", type=int, default=10)
    options = parser.parse_args()
    options.build = os.path.abspath(options.build)
    if not os.path.exists(options.peer_measure):
        raise SystemExit(f"no peer_measure.sh at {options.peer_measure} (give --peer-measure)")
    folder, play_dir = game_folder(options.build)
    try:
        print(f"# load average before: {os.getloadavg()[0]:.2f}")
        side_by_side(options, play_dir)
        print()
        starts(options, play_dir)
        print(f"# load average after: {os.getloadavg()[0]:.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
