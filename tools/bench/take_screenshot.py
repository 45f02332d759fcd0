#!/usr/bin/env python3
"""Takes the README's screenshot: a game in progress in the real window on a private Xvfb.

    take_screenshot.py --build BUILD --out docs/screenshot.png [--seconds 12]
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import xharness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seconds", type=float, default=12, help="play this long before the picture")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    screen = xharness.VirtualScreen()
    try:
        game = xharness.GameWindow(screen, os.path.join(build, "vexolan"), os.path.join(build, "game"),
                                   highscores=b"".join(b"%d ace\r\n" % (100 - 10 * i) for i in range(10)))
        try:
            game.wait_for_main_window()
            game.key("Return")
            # Weave a little, so the picture shows the ship off its start.
            end = time.monotonic() + options.seconds
            keys = ["Left", "Up", "Right", "Right", "Down", "Left"]
            i = 0
            while time.monotonic() < end:
                game.hold(keys[i % len(keys)], 0.4)
                i += 1
            subprocess.run(["import", "-window", str(game.window), os.path.abspath(options.out)],
                           env=screen.env(), check=True)
        finally:
            game.stop()
    finally:
        screen.stop()


if __name__ == "__main__":
    main()
