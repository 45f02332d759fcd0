"""End-to-end cases: the player's name as the name edit takes it. A paste keeps its first line; the name is
selected whenever the edit takes the focus, so typing replaces it; names in any language go to the table, the
hash and the request as UTF-8 bytes."""

import hashlib
import re
import subprocess
import time
import urllib.parse

from cases_table import TableCase
from e2e_support import (FULL_TABLE, GAME_ID, LOCAL_UPLOAD_SETTINGS, ROOMY_TABLE, TEST_SUFFIX, screen, table_bytes,
                         table_lines)
from xharness import wait_until


def map_characters(text):
    """Puts every character of text that the keyboard map lacks on a spare key of its own, as a keyboard layout
    for that language would, so that xdotool types it with one key press (its own way, remapping a key on the fly
    for each character, loses characters now and then)."""
    keymap = screen().run("xmodmap", "-pke")
    spare = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.M)]
    wanted = sorted({c for c in text if ord(c) > 127})
    assert len(spare) >= len(wanted), "not enough spare keys"
    for code, character in zip(spare, wanted):
        keysym = f"U{ord(character):04X}"
        screen().run("xmodmap", "-e", f"keycode {code} = {keysym} {keysym}")
    # The program reads the new map when the server tells it of the change.
    time.sleep(0.5)


class PasteTest(TableCase):

    def put_on_clipboard(self, text):
        """Makes xclip own the X clipboard with these bytes, as a program the player copied from would."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=screen().env())
        owner.stdin.write(text)
        owner.stdin.close()

        def stop():
            owner.kill()
            owner.wait()
        self.addCleanup(stop)
        wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                          env=screen().env()).stdout == text, 10, "xclip to own the clipboard")

    def test_PastedLineBreakKeepsOnlyTheFirstLineOfTheName(self):
        # "evil", a line feed and "line" pasted with Ctrl+V: the name is "evil", and the saved table is ten
        # lines that the next start reads whole.
        game = self.prepare(table_bytes(FULL_TABLE))
        game.launch()
        game.wait_for_main_window()
        self.put_on_clipboard(b"evil\nline\n")
        game.key("ctrl+a")
        game.key("ctrl+v")
        self.play_into_the_table(game)
        self.close(game)
        self.assertEqual(game.wait_exit(), 0)
        lines = table_lines(game.highscore_path)
        self.assertEqual(len(lines), 10)
        names = [line.split(b" ", 1)[1] for line in lines]
        self.assertIn(b"evil", names)
        self.assertNotIn(b"line", names)


class NamesInAnyLanguageTest(TableCase):

    def play_and_submit(self, game, server, typed):
        """Types the name over the selected one, plays a short game and returns the request the server got."""
        count = len(server.requests)
        self.play_a_short_game(game, typed)
        wait_until(game.menu_shown, 10, "the menu to come back")
        wait_until(lambda: len(server.requests) > count, 10, "the score submission")
        return server.requests[count]

    def test_SlovakAndEmojiNamesGoOutAsUtf8(self):
        # "Čech Ľuboš" and "Zoë 🚀🚀🚀" typed: the request carries the UTF-8 bytes percent-encoded, the hash is
        # taken over them, and the table keeps them, the second cut before the rocket that the 15th byte would
        # split.
        server = self.start_score_server()
        map_characters("Čech Ľuboš Zoë 🚀")
        game = self.prepare(table_bytes(ROOMY_TABLE), LOCAL_UPLOAD_SETTINGS)
        game.launch()
        game.wait_for_main_window()
        saved = []
        for name in ["Čech Ľuboš", "Zoë 🚀🚀🚀"]:
            request = self.play_and_submit(game, server, name)
            score = int(re.search(rb"&score=(-?\d+)&", request).group(1))
            utf8 = name.encode("utf-8")
            digest = hashlib.md5(GAME_ID.encode() + utf8 + str(score).encode() + TEST_SUFFIX.encode()).hexdigest()
            expected = (f"GET /rorevodivur/games/submit_score.php?hra={GAME_ID}"
                        f"&meno={urllib.parse.quote(utf8, safe='-._~')}&score={score}&hash={digest.upper()}"
                        f" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").encode("ascii")
            self.assertEqual(request, expected)
            saved.append((score, utf8))
        self.close(game)
        self.assertEqual(game.wait_exit(), 0)
        lines = table_lines(game.highscore_path)
        self.assertIn(f"{saved[0][0]} ".encode() + "Čech Ľuboš".encode("utf-8"), lines)
        self.assertIn(f"{saved[1][0]} ".encode() + "Zoë 🚀🚀".encode("utf-8"), lines)


class SelectedNameTest(TableCase):

    def test_TypingReplacesTheNameAtTheStartAndAfterEveryGame(self):
        # The name edit has its whole text selected whenever the program gives it the focus: a name typed at
        # the start replaces "noname", and one typed after a game replaces the one before.
        game = self.prepare(table_bytes(ROOMY_TABLE))
        game.launch()
        game.wait_for_main_window()
        game.type_text("Eva")
        self.play_into_the_table(game)
        game.type_text("Ida")
        self.play_into_the_table(game)
        self.close(game)
        self.assertEqual(game.wait_exit(), 0)
        names = [line.split(b" ", 1)[1] for line in table_lines(game.highscore_path)]
        self.assertIn(b"Eva", names)
        self.assertIn(b"Ida", names)
        self.assertEqual(len(names), 10)
        self.assertEqual(names.count(b"x"), 3)
