"""End-to-end cases: the score server's settings as the game reads them. The
host is a name or an address (an IPv6 address goes out in brackets), anything
else gives the error box and no connection; the suffix is read exactly as the
README tells a player to write it."""

import hashlib
import re
import time

from e2e_support import FULL_TABLE, GAME_ID, TEST_SUFFIX, GameCase, table_bytes
from xharness import wait_until

# The README's example: a suffix with a quote, a backslash, ';', ',', '@', a space, '=', '%', '#' and "'",
# and the line that writes it.
README_SUFFIX = "a\"b\\c;d,e@f g=h%i#jk'l"
README_SUFFIX_LINE = "hashSuffix=\"a\\\"b\\\\c;d,e@f g=h%i#jk'l\""
assert len(README_SUFFIX) == 22


class UploadCase(GameCase):

    highscores = table_bytes(FULL_TABLE)

    def play_as_noname(self):
        """Starts a game as "noname", ends it with K after a moment, and waits for the menu."""
        game = self.start_at_menu()
        self.play_a_short_game(game)
        wait_until(game.menu_shown, 10, "the menu to come back")
        return game

    def expected_request(self, score, suffix, host):
        digest = hashlib.md5(f"{GAME_ID}noname{score}{suffix}".encode("latin-1")).hexdigest().upper()
        return (f"GET /rorevodivur/games/submit_score.php?hra={GAME_ID}&meno=noname&score={score}&hash={digest}"
                f" HTTP/1.0\r\nHost: {host}\r\n\r\n").encode("latin-1")

    def submitted_score(self, request):
        score = re.search(rb"&score=(-?\d+)&", request)
        self.assertIsNotNone(score, request)
        return int(score.group(1))


class TabAfterTheHostTest(UploadCase):

    # "\t" in the file is a tab in the value. It used to connect and go out verbatim in the Host header.
    settings = f"[upload]\nscoreHost=127.0.0.1\\t\nhashSuffix={TEST_SUFFIX}\n"

    def test_HostWithATabGivesTheBoxAndNoConnection(self):
        server = self.start_score_server()
        game = self.play_as_noname()
        self.answer_box(game, "Error uploading score", caption="Error")
        time.sleep(1)
        self.assertEqual(server.requests, [], "the game connected although the host was refused")


class Ipv6HostTest(UploadCase):

    settings = f"[upload]\nscoreHost=[::1]\nhashSuffix={TEST_SUFFIX}\n"

    def test_Ipv6HostInBracketsConnectsAndGoesOutBracketed(self):
        server = self.start_score_server("::1")
        game = self.play_as_noname()
        wait_until(lambda: server.requests, 10, "the score submission on ::1")
        request = server.requests[0]
        self.assertEqual(request, self.expected_request(self.submitted_score(request), TEST_SUFFIX, "[::1]"))
        self.assertNotIn("Error", [game.window_name(w) for w in game.visible_windows()])


class ReadmeSuffixTest(UploadCase):

    settings = f"[upload]\nscoreHost=127.0.0.1\n{README_SUFFIX_LINE}\n"

    def test_SuffixWrittenAsTheReadmeSaysSignsTheRequest(self):
        server = self.start_score_server()
        game = self.play_as_noname()
        wait_until(lambda: server.requests, 10, "the score submission")
        request = server.requests[0]
        self.assertEqual(request, self.expected_request(self.submitted_score(request), README_SUFFIX, "127.0.0.1"))
        self.assertNotIn(README_SUFFIX.encode("latin-1"), request)
        self.assertNotIn(README_SUFFIX, game.output(), "the suffix was logged")
