"""End-to-end cases: the game behind its message boxes, a game that keeps failing, closing under a box."""

import os
import signal
import subprocess
import time

from e2e_support import EMPTY_TABLE, FULL_TABLE, GAME_BOX, OPTIONS, GameCase, read_bytes, screen, table_bytes
from xharness import wait_until

# The MPF edit in the top left corner of the window, (left, top, width, height).
MPF_EDIT = (0, 0, 33, 21)
# The caption of the upload's error box.
UPLOAD_BOX = "Error"


def read_mpf(game):
    """The figure the MPF edit shows, read from its pixels by edit_reader (None when unreadable)."""
    picture = game.screenshot()
    left, top, width, height = MPF_EDIT
    ppm = b"P6\n%d %d\n255\n" % (width, height) + picture.region(MPF_EDIT)
    result = subprocess.run([OPTIONS.edit_reader], input=ppm, env=screen().env(), capture_output=True, timeout=60)
    text = result.stdout.decode().strip().replace(",", ".")
    try:
        return float(text)
    except ValueError:
        return None


def table_lines(path):
    """The table's bytes split at each CR LF (the last piece is what follows the last one)."""
    return read_bytes(path).split(b"\r\n")


class BoxCase(GameCase):

    def read_mpf(self, game):
        self.assertTrue(OPTIONS.edit_reader, "reading the MPF edit needs --edit-reader")
        mpf = read_mpf(game)
        self.assertIsNotNone(mpf, "the MPF edit could not be read")
        return mpf

    def close_box(self, game, box):
        game.focus(box)
        game.key("Return")
        wait_until(lambda: box not in game.visible_windows(), 10, "the box to close")

    def assert_field_moves(self, game, times=3, interval=0.5):
        """Screenshots of the playfield `interval` seconds apart all differ."""
        pictures = []
        for i in range(times):
            if i:
                time.sleep(interval)
            pictures.append(self.playfield(game.screenshot()))
        for earlier, later in zip(pictures, pictures[1:]):
            self.assertNotEqual(earlier, later, "the playfield stood still behind the box")


class UploadErrorBoxTest(BoxCase):

    highscores = table_bytes(FULL_TABLE)  # any score beats the last entry
    settings = None                       # so the upload fails with its box

    def test_GameMovesBehindTheUploadErrorBoxAndTheMeanStaysNearTen(self):
        # Behind "Error uploading score" the finished game keeps moving, and
        # after the box the MPF edit still reads about 10, not the box's time.
        game = self.start_playing()
        # Long enough that one slow frame of a busy machine cannot lift the mean to the MPF limit.
        time.sleep(1.5)
        game.hold("k", 0.2)
        box = game.find_window(UPLOAD_BOX)
        opened = time.monotonic()
        self.assertTrue(game.menu_shown())
        self.assert_field_moves(game)
        # Open for two seconds in all: had the timer stopped, one frame of
        # about 2000 ms would lift the mean of some 200 frames above 19.
        time.sleep(max(0.0, 2.0 - (time.monotonic() - opened)))
        self.close_box(game, box)
        time.sleep(0.3)
        mpf = self.read_mpf(game)
        self.assertGreater(mpf, 8)
        self.assertLess(mpf, 14)

        # The score entered the table: it is written when the window closes.
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(sum(1 for line in table_lines(game.highscore_path) if line.endswith(b" noname")), 1)


class MpfMessageTest(BoxCase):

    highscores = table_bytes(FULL_TABLE)
    settings = None

    def test_GameMovesBehindTheMpfMessageAndTheMeanFallsWhileItIsOpen(self):
        # A game made slow for a moment ends with the MPF message; behind it
        # the finished game moves and every fast frame counts, so the mean
        # falls while the box is open and stays down after it.
        game = self.start_playing()
        game.process.send_signal(signal.SIGSTOP)
        time.sleep(2.5)
        game.process.send_signal(signal.SIGCONT)
        time.sleep(0.3)
        game.hold("k", 0.2)
        box = game.find_window(GAME_BOX)
        time.sleep(0.1)
        first = self.read_mpf(game)
        self.assertGreaterEqual(first, 17)
        self.assert_field_moves(game)
        later = self.read_mpf(game)
        self.assertLess(later, first - 1, "the mean did not fall while the box was open")
        self.close_box(game, box)
        time.sleep(0.3)
        after = self.read_mpf(game)
        self.assertLess(after, later)
        # Nothing else opened: the slow score is not submitted, so no upload box.
        self.assertEqual(game.visible_windows(), [game.window])


class FailingSpriteTest(BoxCase):

    def start_without(self, sprite):
        game = self.prepare(EMPTY_TABLE)
        os.remove(os.path.join(game.play_dir, sprite))
        game.launch()
        game.wait_for_main_window()
        return game

    def one_box_then_the_menu_then_close(self, sprite):
        game = self.start_without(sprite)
        game.key("Return")
        # The toolkit's error box naming the file.
        self.answer_box(game, f"Cannot open file {sprite}.", exclude=[game.window], timeout=30)
        game.focus(game.window)
        wait_until(game.menu_shown, 10, "the menu to come back")
        # The failure came back and ended the game: no second box.
        time.sleep(1.0)
        self.assertEqual(game.visible_windows(), [game.window])
        started = time.monotonic()
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(timeout=2), 0)
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertEqual(read_bytes(game.highscore_path), EMPTY_TABLE)

    def test_MissingPlayerShotSpriteOneBoxThenTheMenuAndTheWindowCloses(self):
        # Autofire fails at every tick: one box, OK, the menu is back, and the window closes at once.
        self.one_box_then_the_menu_then_close("simple2.bmp")

    def test_MissingEnemyShotSpriteOneBoxThenTheMenuAndTheWindowCloses(self):
        # The enemies fail whenever they fire: the same, once the first one tries.
        self.one_box_then_the_menu_then_close("simple.bmp")


class CloseUnderBoxTest(BoxCase):

    highscores = table_bytes(FULL_TABLE)
    settings = None

    def test_WindowManagerCloseWhileABoxIsOpenSavesAndEnds(self):
        # Qt drops a close request for a window blocked by a box; the game
        # still closes within 2 s and its table, new entry included, is on disk.
        game = self.start_playing()
        time.sleep(1.5)
        game.hold("k", 0.2)
        # The upload's error box, or on a very busy machine the MPF message: either blocks the window.
        wait_until(lambda: [w for w in game.visible_windows() if w != game.window], 20, "a box")
        started = time.monotonic()
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(timeout=2), 0)
        self.assertLess(time.monotonic() - started, 2.0)
        lines = table_lines(game.highscore_path)
        self.assertEqual(len(lines), 11)  # ten lines, each ending in CR LF
        self.assertEqual(sum(1 for line in lines if line.endswith(b" noname")), 1)
        self.assertNotIn(b"-5 last", lines)
