"""End-to-end cases: nothing a player has in the high-score table is lost. A full disk at close, a table the
game may not read, old Macintosh line ends, a named pipe in the table's place, two copies in one folder.

The full-disk case mounts a tiny tmpfs: CTest runs this module in a mount namespace of its own, so the mount
needs no cleaning up and nobody else sees it.
"""

import os
import stat
import subprocess
import time

import xharness
from e2e_support import EMPTY_TABLE, FULL_TABLE, GAME_BOX, OPTIONS, ROOMY_TABLE, GameCase, read_bytes, table_bytes
from xharness import wait_until


def kept_note(folder):
    return (f"The high-score table {folder}/highscor.es could not be read in full, so it is kept unchanged as "
            f"{folder}/highscor.es.bad; the table is saved anew in {folder}/highscor.es.")


class TableCase(GameCase):
    """No score server is configured unless prepare() is given settings."""

    def play_into_the_table(self, game, name=None):
        """A short game whose score enters a table whose last entry is below 0. The one box that follows (the
        upload, with no server configured, or the MPF message on a slow machine) is answered."""
        self.play_a_short_game(game, name, seconds=1.0)
        box = wait_until(lambda: [w for w in game.visible_windows() if game.window_name(w) in ("Error", GAME_BOX)],
                         20, "the upload's box after the game")[0]
        game.focus(box)
        game.key("Return")
        wait_until(lambda: box not in game.visible_windows(), 10, "the upload's box to close")
        wait_until(game.menu_shown, 10, "the menu to come back")
        game.focus(game.window)

    def close(self, game):
        game.close_like_window_manager(OPTIONS.helper)


class FullDiskTest(TableCase):

    def test_FullDiskAtCloseKeepsTheOldTableAndShowsTheBox(self):
        # The disk is full when the window closes: the save fails, the box names the file and the cause, and
        # the old table is still there byte for byte (not an empty file).
        game = self.prepare(None)
        assets = game.play_dir + ".assets"
        os.rename(game.play_dir, assets)
        os.mkdir(game.play_dir)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=128k", "tmpfs", game.play_dir], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", game.play_dir], check=False)
        for name in os.listdir(assets):
            os.symlink(os.path.join(assets, name), os.path.join(game.play_dir, name))
        old = table_bytes(FULL_TABLE)
        with open(game.highscore_path, "wb") as f:
            f.write(old)
        with open(os.path.join(game.play_dir, "filler"), "wb", buffering=0) as f:
            for size in (4096, 1):
                try:
                    while True:
                        f.write(b"x" * size)
                except OSError:
                    pass
        game.launch()
        game.wait_for_main_window()
        self.play_into_the_table(game, "full")

        self.close(game)
        self.answer_box(game, f"Cannot save {game.play_dir}/highscor.es: No space left on device.")
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(read_bytes(game.highscore_path), old)
        self.assertEqual(sorted(n for n in os.listdir(game.play_dir) if n.startswith("highscor")),
                         ["highscor.es", "highscor.es.lock"])


class UnreadTableTest(TableCase):

    def test_TableThePlayerMayNotReadIsKeptAsBad(self):
        # A table the game may write but not read (mode 200, the game without the power to ignore modes): the
        # start says "File access denied.", and the close keeps the file itself as highscor.es.bad and says so.
        old = table_bytes(FULL_TABLE)
        game = self.prepare(old)
        os.chmod(game.highscore_path, 0o200)
        game.launch(["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"])
        self.answer_box(game, "File access denied.")
        game.wait_for_main_window()
        self.close(game)
        self.answer_box(game, kept_note(game.play_dir), kind="message")
        self.assertEqual(game.wait_exit(), 0)
        kept = os.path.join(game.play_dir, "highscor.es.bad")
        self.assertEqual(stat.S_IMODE(os.stat(kept).st_mode), 0o200)
        self.assertEqual(read_bytes(kept), old)
        self.assertEqual(read_bytes(game.highscore_path), EMPTY_TABLE)

    def test_OldMacintoshLineEndsAreKeptAsBadNotOverwritten(self):
        # Lines ended by a carriage return alone load as one entry; the close keeps the whole file as
        # highscor.es.bad before the table is saved, and says so.
        old = b"".join(f"{score} {name}\r".encode() for score, name in FULL_TABLE)
        game = self.prepare(old)
        game.launch()
        game.wait_for_main_window()
        self.assertEqual([game.window_name(w) for w in game.visible_windows()], ["VEXOlan"], "no box at the start")
        self.close(game)
        self.answer_box(game, kept_note(game.play_dir), kind="message")
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(read_bytes(os.path.join(game.play_dir, "highscor.es.bad")), old)
        self.assertEqual(read_bytes(game.highscore_path), table_bytes([FULL_TABLE[0]] + [(0, "")] * 9))

    def test_NamedPipeInTheTablesPlaceIsRefusedAtOnce(self):
        # A named pipe called highscor.es would block the start for ever: it is "File access denied." at once,
        # the game plays, and the close keeps the pipe as highscor.es.bad.
        game = self.prepare(None)
        os.mkfifo(game.highscore_path)
        started = time.monotonic()
        game.launch()
        self.answer_box(game, "File access denied.")
        self.assertLess(time.monotonic() - started, 20)
        game.wait_for_main_window()
        self.close(game)
        self.answer_box(game, kept_note(game.play_dir), kind="message")
        self.assertEqual(game.wait_exit(), 0)
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(game.play_dir, "highscor.es.bad")).st_mode))
        self.assertEqual(read_bytes(game.highscore_path), EMPTY_TABLE)


class SecondCopy(xharness.GameWindow):
    """Another run of the game in the folder of `first`, with its settings; the folder stays first's."""

    def __init__(self, first):
        self.screen = first.screen
        self.executable = first.executable
        self.folder = first.folder
        self.play_dir = first.play_dir
        self.env = first.env
        self.log_path = os.path.join(self.folder, "second.log")
        self.log = open(self.log_path, "wb")
        self.window = None
        self.launch()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


class TwoCopiesTest(TableCase):

    def test_TwoCopiesInOneFolderBothKeepTheirNewEntries(self):
        # The second copy says at the start that another one runs. Each plays a game into the table; the second
        # closes first, then the first: the table holds both new entries.
        room = ROOMY_TABLE
        first = self.prepare(table_bytes(room))
        first.launch()
        first.wait_for_main_window()
        second = SecondCopy(first)
        self.addCleanup(second.stop)
        self.answer_box(second, "Another copy of the game is running in this folder. Each copy adds its own new "
                                f"scores to the table in {first.play_dir}/highscor.es when it closes.", kind="message")
        second.wait_for_main_window()
        # Side by side, so that each one's screenshots show its own window.
        second.screen.run("xdotool", "windowmove", "--sync", str(second.window), "640", "0")
        second.focus(second.window)

        self.play_into_the_table(second, "second")
        first.focus(first.window)
        self.play_into_the_table(first, "first")
        self.close(second)
        self.assertEqual(second.wait_exit(), 0)
        self.close(first)
        self.assertEqual(first.wait_exit(), 0)

        lines = read_bytes(first.highscore_path).split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        entries = [line.split(b" ", 1) for line in lines[:-1]]
        self.assertEqual(len(entries), 10)
        names = [name for _, name in entries]
        self.assertEqual(sorted(names), sorted([n.encode() for _, n in room[:5]] + [b"first", b"second"] + [b"x"] * 3))
        scores = [int(score) for score, _ in entries]
        self.assertEqual(scores, sorted(scores, reverse=True))
