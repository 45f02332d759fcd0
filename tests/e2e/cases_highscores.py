"""End-to-end cases: the high-score table, its file and the score submission."""

import hashlib
import re
import time
import urllib.parse

from e2e_support import (EMPTY_TABLE, FULL_TABLE, GAME_ID, LOCAL_UPLOAD_SETTINGS, OPTIONS, TEST_SUFFIX, GameCase,
                         read_bytes, reference_box, table_bytes)
from xharness import wait_until


class HighscoreTest(GameCase):

    highscores = table_bytes(FULL_TABLE)
    settings = LOCAL_UPLOAD_SETTINGS

    def test_NewScoreEntersTableIsSubmittedAndSavedOnClose(self):
        # A score above entry 10 is submitted byte-exactly and written to "highscor.es" when the window closes.
        server = self.start_score_server()
        game = self.start_at_menu()
        name = "Ace & Co the 2nd pilot"  # 22 characters: stored cut to 15, sent whole
        self.play_a_short_game(game, name)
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
        self.assertEqual(read_bytes(game.highscore_path), self.highscores)
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(), 0)
        table = [entry for entry in FULL_TABLE[:9] if entry[0] >= score] + [(score, name[:15])]
        table += [entry for entry in FULL_TABLE[:9] if entry[0] < score]
        self.assertEqual(read_bytes(game.highscore_path), table_bytes(table[:10]))


class MissingFileTest(GameCase):

    highscores = None

    def test_MissingHighscoreFileShowsFileNotFoundAndTheGameStillPlays(self):
        # Without "highscor.es" the standard error box says "File not found." and the game is playable.
        game = self.start_game(None)
        # The box is drawn exactly like the toolkit's error box with that text, and unlike one without the stop.
        shown = self.answer_box(game, "File not found.")
        self.assertNotEqual(reference_box("File not found"), shown)

        game.wait_for_main_window()
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the game to start")
        first = self.playfield(game.screenshot())
        time.sleep(0.1)
        self.assertNotEqual(first, self.playfield(game.screenshot()))

        # Closing creates the file with the table as it stands: ten empty entries.
        game.close_like_window_manager(OPTIONS.helper)
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(read_bytes(game.highscore_path), EMPTY_TABLE)
