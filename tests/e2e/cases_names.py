"""End-to-end cases: the player's name as the name edit takes it. A paste keeps its first line; the name is
selected whenever the edit takes the focus, so typing replaces it; names in any language go to the table, the
hash and the request as UTF-8 bytes."""

import subprocess
import time

from cases_table import TableCase, read
from e2e_support import FULL_TABLE, screen, table_bytes
from xharness import wait_until


def table_lines(path):
    lines = read(path).split(b"\r\n")
    assert lines[-1] == b"", lines
    return lines[:-1]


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
