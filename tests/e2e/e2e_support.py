"""What the end-to-end cases share: the options, the one private X server of the
run, table files, the test score server and the base class that starts a game
window per test, plays a short game and answers the game's boxes. The cases
live in the cases_*.py modules beside it.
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
# The settings that send the scores to the test score server on this machine.
LOCAL_UPLOAD_SETTINGS = f"[upload]\nscoreHost=127.0.0.1\nhashSuffix={TEST_SUFFIX}\n"
# The caption of the game's own boxes (the program's name).
GAME_BOX = "Vexolan"

# The player's half of the playfield, where the player's ship can be.
PLAYER_ZONE = (0, 3 * PLAYFIELD_H // 7, PLAYFIELD_W, PLAYFIELD_H - 3 * PLAYFIELD_H // 7)


def table_bytes(entries):
    """A "highscor.es" of (score, name) lines, as the game writes it."""
    return b"".join(f"{score} {name}\r\n".encode("latin-1") for score, name in entries)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def table_lines(path):
    """The lines of a saved table, each of which ended in CR LF."""
    lines = read_bytes(path).split(b"\r\n")
    assert lines[-1] == b"", lines
    return lines[:-1]


EMPTY_TABLE = table_bytes([(0, "")] * 10)
FULL_TABLE = [(900 - 100 * i, f"pilot{i + 1}") for i in range(9)] + [(-5, "last")]
# Five entries and five places that any score takes.
ROOMY_TABLE = FULL_TABLE[:5] + [(-10, "x")] * 5


def ship_colours():
    """Colours the player's ship shows that no other sprite or the background uses."""
    assets = OPTIONS.assets
    own = xharness.bitmap_colours(os.path.join(assets, "ship.bmp"))
    others = set()
    for name in ["background.bmp", "enemy1.bmp", "enemy2.bmp", "enemy3.bmp", "simple.bmp", "simple2.bmp",
                 "heat.bmp", "slowheat.bmp"] + [f"{d}.bmp" for d in range(10)]:
        others |= xharness.bitmap_colours(os.path.join(assets, name))
    return own - others


def reference_box(text, kind="error", caption=GAME_BOX):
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
        picture = xharness.screenshot(screen(), window)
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

    highscores = EMPTY_TABLE
    settings = None

    def prepare(self, highscores, settings=None):
        """The game's folder with this table and these settings, the program not started yet (game.launch())."""
        game = xharness.GameWindow(screen(), OPTIONS.game, OPTIONS.assets, highscores=highscores, settings=settings,
                                   launch=False)
        self.addCleanup(game.stop)
        self.game = game
        return game

    def start_game(self, highscores=None, settings=None):
        game = self.prepare(highscores, settings)
        game.launch()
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

    def start_score_server(self, address="127.0.0.1"):
        """A ScoreServer on port 80 of this address, closed when the test ends."""
        server = ScoreServer(address=address)
        self.addCleanup(server.close)
        return server

    def play_a_short_game(self, game, name=None, seconds=1.5):
        """From the menu: types the name over the one there (when given), starts a game with Enter and ends it
        with K after `seconds`. The default is long enough that one slow frame of a busy machine cannot lift the
        mean to the MPF limit."""
        if name is not None:
            game.key("ctrl+a")
            game.type_text(name)
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the game to start")
        time.sleep(seconds)
        game.hold("k", 0.2)

    def answer_box(self, game, text=None, kind="error", caption=GAME_BOX, exclude=(), timeout=20):
        """Waits for a box of the game; when text is given, checks that it is drawn exactly like the toolkit's
        box of this kind saying that. Then presses OK and waits for the box to close. Returns what the box
        showed as (width, height, pixels) when text was given."""
        box = game.find_window(caption, exclude=exclude, timeout=timeout)
        game.focus(box)
        time.sleep(0.2)
        shown = None
        if text is not None:
            picture = game.screenshot(box)
            shown = (picture.width, picture.height, picture.data)
            self.assertEqual(reference_box(text, kind, caption), shown, f"the box does not say {text!r}")
            game.focus(box)
        game.key("Return")
        wait_until(lambda: game.process.poll() is not None or box not in game.visible_windows(), 10,
                   "the box to close")
        return shown

    def playfield(self, picture):
        return picture.region(PLAYFIELD_BELOW_MPF)

    def ship_position(self, colours, picture=None):
        picture = picture or self.game.screenshot()
        points = picture.positions_of(colours, PLAYER_ZONE)
        self.assertGreater(len(points), 10, "the player's ship is not in its zone")
        return centre(points)
