"""What the end-to-end cases share: the options, the one private X server of the
run, table files, the test score server and the base class that starts a game
window per test. The cases live in the cases_*.py modules beside it.
"""

import argparse
import atexit
import os
import socket
import subprocess
import threading
import time
import unittest

import xharness
from xharness import PLAYFIELD_BELOW_MPF, PLAYFIELD_H, PLAYFIELD_W, wait_until

# Set by run_e2e.py from its command line: game, assets, helper, reference_box.
OPTIONS = argparse.Namespace()
_screen = None


def screen():
    """The run's Xvfb, started on first use and stopped when the run ends."""
    global _screen
    if _screen is None:
        _screen = xharness.VirtualScreen()
        atexit.register(_screen.stop)
    return _screen


GAME_ID = "vexolan_v2.0"
TEST_SUFFIX = "e2e-suffix-0123456789A"  # 22 characters, as the server would hold them
assert len(TEST_SUFFIX) == 22

# The player's half of the playfield, where the player's ship can be.
PLAYER_ZONE = (0, 3 * PLAYFIELD_H // 7, PLAYFIELD_W, PLAYFIELD_H - 3 * PLAYFIELD_H // 7)


def table_bytes(entries):
    """A "highscor.es" of (score, name) lines, as the game writes it."""
    return b"".join(f"{score} {name}\r\n".encode("latin-1") for score, name in entries)


FULL_TABLE = [(900 - 100 * i, f"pilot{i + 1}") for i in range(9)] + [(-5, "last")]


def ship_colours():
    """Colours the player's ship shows that no other sprite or the background uses."""
    assets = OPTIONS.assets
    own = xharness.bitmap_colours(os.path.join(assets, "ship.bmp"))
    others = set()
    for name in ["background.bmp", "enemy1.bmp", "enemy2.bmp", "enemy3.bmp", "simple.bmp", "simple2.bmp",
                 "heat.bmp", "slowheat.bmp"] + [f"{d}.bmp" for d in range(10)]:
        others |= xharness.bitmap_colours(os.path.join(assets, name))
    return own - others


def reference_box(text, kind="error", caption="Vexolan"):
    """The toolkit's standard error box (kind "error") or message box (kind "message", no icon) with the
    caption (the game's unless given) and this text, as (width, height, pixels)."""
    box_process = subprocess.Popen([OPTIONS.reference_box, caption, text, kind], env=screen().env())
    try:
        def look():
            out = screen().run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(box_process.pid),
                             "--name", f"^{caption}$", check=False)
            return [int(w) for w in out.split()]
        window = wait_until(look, 20, "the reference box")[0]
        screen().run("xdotool", "windowfocus", "--sync", str(window))
        time.sleep(0.2)
        blob = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                       env=screen().env(), capture_output=True, check=True).stdout
        picture = xharness.Picture.from_ppm(blob)
        return (picture.width, picture.height, picture.data)
    finally:
        box_process.kill()
        box_process.wait()


def centre(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


class ScoreServer:
    """Accepts connections on port 80 of the loopback (127.0.0.1, or the address given) and keeps every
    byte each one sends."""

    def __init__(self, port=80, address="127.0.0.1"):
        self.listener = socket.socket(socket.AF_INET6 if ":" in address else socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((address, port))
        self.listener.listen(4)
        self.listener.settimeout(60)
        self.requests = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        try:
            while True:
                connection, _ = self.listener.accept()
                with connection:
                    connection.settimeout(10)
                    received = b""
                    while True:
                        chunk = connection.recv(4096)
                        if not chunk:
                            break
                        received += chunk
                    self.requests.append(received)
        except OSError:
            pass

    def close(self):
        self.listener.close()


class GameCase(unittest.TestCase):
    """Starts a game window per test and stops it afterwards, whatever happened."""

    highscores = table_bytes([(0, "")] * 10)
    settings = None

    def start_game(self, highscores=None, settings=None):
        game = xharness.GameWindow(screen(), OPTIONS.game, OPTIONS.assets,
                                   highscores=highscores, settings=settings)
        self.addCleanup(game.stop)
        self.game = game
        return game

    def start_at_menu(self):
        game = self.start_game(self.highscores, self.settings)
        game.wait_for_main_window()
        return game

    def start_playing(self):
        game = self.start_at_menu()
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the menu to go away after Enter")
        return game

    def playfield(self, picture):
        return picture.region(PLAYFIELD_BELOW_MPF)

    def ship_position(self, colours, picture=None):
        picture = picture or self.game.screenshot()
        points = picture.positions_of(colours, PLAYER_ZONE)
        self.assertGreater(len(points), 10, "the player's ship is not in its zone")
        return centre(points)
