#!/usr/bin/env python3
"""End-to-end tests: the built game in a real X window, played through the keyboard.

    run_e2e.py --game BUILD/vexolan --assets BUILD/game --helper BUILD/x11_helper [unittest args]

Each test starts the game in a fresh folder holding a copy of the assets, on
a private Xvfb, and reads what the window shows pixel by pixel. The score
server test listens on port 80 of the loopback interface, so it needs root;
CTest runs each case in a network namespace of its own (private_network.sh).
"""

import argparse
import hashlib
import os
import re
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xharness  # noqa: E402
from xharness import CAPTION, PLAYFIELD_BELOW_MPF, PLAYFIELD_H, PLAYFIELD_W, wait_until  # noqa: E402

OPTIONS = argparse.Namespace()
SCREEN = None

GAME_ID = "vexolan_v2.0"
TEST_SUFFIX = "e2e-suffix-0123456789A"  # 22 characters, as the server would hold them
assert len(TEST_SUFFIX) == 22

# The player's half of the playfield, where the player's ship can be.
PLAYER_ZONE = (0, 3 * PLAYFIELD_H // 7, PLAYFIELD_W, PLAYFIELD_H - 3 * PLAYFIELD_H // 7)


def setUpModule():
    global SCREEN
    SCREEN = xharness.VirtualScreen()


def tearDownModule():
    if SCREEN is not None:
        SCREEN.stop()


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


def reference_box(text):
    """The toolkit's standard error box with the game's caption and this text, as (width, height, pixels)."""
    box_process = subprocess.Popen([OPTIONS.reference_box, "Vexolan", text], env=SCREEN.env())
    try:
        def look():
            out = SCREEN.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(box_process.pid),
                             "--name", "^Vexolan$", check=False)
            return [int(w) for w in out.split()]
        window = wait_until(look, 20, "the reference box")[0]
        SCREEN.run("xdotool", "windowfocus", "--sync", str(window))
        time.sleep(0.2)
        blob = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                       env=SCREEN.env(), capture_output=True, check=True).stdout
        picture = xharness.Picture.from_ppm(blob)
        return (picture.width, picture.height, picture.data)
    finally:
        box_process.kill()
        box_process.wait()


def centre(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


class ScoreServer:
    """Accepts one connection on port 80 of the loopback and keeps every byte it sends."""

    def __init__(self, port=80):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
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
        game = xharness.GameWindow(SCREEN, OPTIONS.game, OPTIONS.assets,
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


class WindowTest(GameCase):

    def test_WindowMapsWithCaptionAndFixedClientArea(self):
        # The one window is called "VEXOlan", its client area is 501 x 725 and it cannot be resized.
        game = self.start_at_menu()
        self.assertEqual(game.window_name(game.window), CAPTION)
        geometry = game.geometry()
        self.assertEqual((geometry["width"], geometry["height"]), (501, 725))
        hints = game.size_hints()
        self.assertRegex(hints, r"minimum size: 501 by 725")
        self.assertRegex(hints, r"maximum size: 501 by 725")

    def test_MenuShowsAtStartAndTheFieldStandsStill(self):
        # Before the first game the menu shows and, with the timer off, nothing moves.
        game = self.start_at_menu()
        first = game.screenshot()
        self.assertTrue(game.menu_shown(first))
        time.sleep(0.3)
        # Below the name edit, whose text cursor blinks.
        below_edit = (0, 215, PLAYFIELD_W, PLAYFIELD_H - 215)
        self.assertEqual(first.region(below_edit), game.screenshot().region(below_edit))

    def test_EnterStartsAGameThatMovesFromFrameToFrame(self):
        # Enter in the name edit hides the menu and the playfield changes between frames.
        game = self.start_playing()
        pictures = []
        for _ in range(3):
            pictures.append(self.playfield(game.screenshot()))
            time.sleep(0.05)
        self.assertNotEqual(pictures[0], pictures[1])
        self.assertNotEqual(pictures[1], pictures[2])


class PlayTest(GameCase):

    def test_ArrowKeysMoveTheShip(self):
        # Each arrow key moves the player's ship its way across the screen.
        colours = ship_colours()
        self.assertTrue(colours, "the ship sprite shares every colour with other sprites")
        game = self.start_playing()
        moves = [("Left", -1, 0), ("Up", 0, -1), ("Right", 1, 0), ("Down", 0, 1)]
        for key, dx, dy in moves:
            with self.subTest(key=key):
                before = self.ship_position(colours)
                game.hold(key, 0.25)
                after = self.ship_position(colours)
                moved = (after[0] - before[0], after[1] - before[1])
                # 4 pixels a tick for at least a few ticks one way, barely any the other.
                self.assertGreater(moved[0] * dx + moved[1] * dy, 20, f"{key}: moved {moved}")
                self.assertLess(abs(moved[0] * dy) + abs(moved[1] * dx), 4, f"{key}: moved {moved}")

    def test_PFreezesThePictureAndPAgainResumes(self):
        # P stops the playfield from changing; the next P lets it run again.
        game = self.start_playing()
        game.key("p")
        time.sleep(0.1)
        frozen = self.playfield(game.screenshot())
        time.sleep(0.3)
        self.assertEqual(frozen, self.playfield(game.screenshot()))
        game.key("p")
        time.sleep(0.1)
        self.assertNotEqual(frozen, self.playfield(game.screenshot()))

    def test_HoldingKEndsTheGameAndTheMenuReturns(self):
        # K held ends the game at once and brings the menu back over the still running field.
        game = self.start_playing()
        self.assertFalse(game.menu_shown())
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        # The finished game keeps moving behind the menu.
        first = self.playfield(game.screenshot())
        time.sleep(0.1)
        self.assertNotEqual(first, self.playfield(game.screenshot()))


class HighscoreTest(GameCase):

    highscores = table_bytes(FULL_TABLE)
    settings = f"[upload]\nscoreHost=127.0.0.1\nhashSuffix={TEST_SUFFIX}\n"

    def test_NewScoreEntersTableIsSubmittedAndSavedOnClose(self):
        # A score above entry 10 is submitted byte-exactly and written to "highscor.es" when the window closes.
        server = ScoreServer()
        self.addCleanup(server.close)
        game = self.start_at_menu()
        name = "Ace & Co the 2nd pilot"  # 22 characters: stored cut to 15, sent whole
        game.key("ctrl+a")
        game.type_text(name)
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the game to start")
        # Long enough that one slow frame of a busy machine cannot lift the mean to the MPF limit.
        time.sleep(1.5)
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        wait_until(lambda: server.requests, 10, "the score submission")

        request = server.requests[0]
        score = re.search(rb"&score=(-?\d+)&", request)
        self.assertIsNotNone(score, request)
        score = int(score.group(1))
        self.assertGreater(score, -5)
        digest = hashlib.md5(f"{GAME_ID}{name}{score}{TEST_SUFFIX}".encode("latin-1")).hexdigest().upper()
        expected = (f"GET /rorevodivur/games/submit_score.php?hra={GAME_ID}"
                    f"&meno={urllib.parse.quote(name, safe='-._~')}&score={score}&hash={digest}"
                    f" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").encode("latin-1")
        self.assertEqual(request, expected)
        self.assertEqual(len(server.requests), 1)

        # Nothing is written before the window closes.
        with open(game.highscore_path, "rb") as f:
            self.assertEqual(f.read(), self.highscores)
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(), 0)
        table = [entry for entry in FULL_TABLE[:9] if entry[0] >= score] + [(score, name[:15])]
        table += [entry for entry in FULL_TABLE[:9] if entry[0] < score]
        with open(game.highscore_path, "rb") as f:
            self.assertEqual(f.read(), table_bytes(table[:10]))


class MissingFileTest(GameCase):

    highscores = None

    def test_MissingHighscoreFileShowsFileNotFoundAndTheGameStillPlays(self):
        # Without "highscor.es" the standard error box says "File not found." and the game is playable.
        game = self.start_game(None)
        box = game.find_window("Vexolan")
        game.focus(box)
        time.sleep(0.2)
        shown = game.screenshot(box)
        # The box is drawn exactly like the toolkit's error box with that text, and unlike one without the stop.
        self.assertEqual(reference_box("File not found."), (shown.width, shown.height, shown.data))
        self.assertNotEqual(reference_box("File not found"), (shown.width, shown.height, shown.data))
        game.focus(box)
        game.key("Return")
        wait_until(lambda: box not in game.visible_windows(), 10, "the error box to close")

        game.wait_for_main_window()
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the game to start")
        first = self.playfield(game.screenshot())
        time.sleep(0.1)
        self.assertNotEqual(first, self.playfield(game.screenshot()))

        # Closing creates the file with the table as it stands: ten empty entries.
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(), 0)
        with open(game.highscore_path, "rb") as f:
            self.assertEqual(f.read(), table_bytes([(0, "")] * 10))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the vexolan executable")
    parser.add_argument("--assets", required=True, help="the folder of generated sprites and sounds")
    parser.add_argument("--helper", required=True, help="the x11_helper executable")
    parser.add_argument("--reference-box", required=True, help="the reference_box executable")
    options, rest = parser.parse_known_args()
    for name, value in vars(options).items():
        setattr(OPTIONS, name, os.path.abspath(value))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
