"""End-to-end case: the real game submits to the real score server, and the
score shows on the board in a real browser (headless Chromium)."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import urllib.request

from e2e_support import FULL_TABLE, LOCAL_UPLOAD_SETTINGS, TEST_SUFFIX, GameCase, table_bytes
from xharness import wait_until

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--hide-scrollbars"]


def chromium(url, user_data, *options):
    """Runs headless Chromium once on the URL with a fresh profile; its standard output."""
    command = [shutil.which("chromium") or "chromium", *CHROMIUM_FLAGS, f"--user-data-dir={user_data}", *options, url]
    return subprocess.run(command, capture_output=True, timeout=120, check=True).stdout


class ScoreServerTest(GameCase):

    highscores = table_bytes(FULL_TABLE)
    settings = LOCAL_UPLOAD_SETTINGS

    def start_server(self):
        folder = tempfile.mkdtemp(prefix="vexolan-scores-e2e.")
        self.addCleanup(shutil.rmtree, folder, True)
        suffix_file = os.path.join(folder, "suffix")
        with open(os.open(suffix_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(TEST_SUFFIX + "\n")
        log = open(os.path.join(folder, "server.log"), "w")
        self.addCleanup(log.close)
        server = subprocess.Popen([os.environ["VEXOLAN_SCORES"], "--listen", "127.0.0.1", "--port", "80",
                                   "--db", os.path.join(folder, "scores.sqlite"), "--suffix-file", suffix_file],
                                  stdout=subprocess.PIPE, stderr=log, text=True)

        def stop():
            server.terminate()
            server.wait(30)
            server.stdout.close()
        self.addCleanup(stop)
        self.assertEqual(server.stdout.readline().strip(), "listening on 127.0.0.1:80")
        return folder

    def test_AScoreThatEntersTheTableReachesTheServerAndShowsOnTheBoard(self):
        # The game's upload goes to vexolan-scores on port 80, which checks and stores it; Chromium shows it.
        folder = self.start_server()
        game = self.start_at_menu()
        name = "Ace <b>&</b> Co"  # markup in a name is text on the board
        self.play_a_short_game(game, name)
        wait_until(game.menu_shown, 10, "the menu to come back")

        def board_entry():
            with urllib.request.urlopen("http://127.0.0.1/scores.json", timeout=10) as answer:
                board = json.load(answer)
            for entry in board["latest"]:
                if entry["name"] == name:
                    return entry
            return None
        entry = wait_until(board_entry, 20, "the score on the server's board")
        self.assertEqual(entry["game"], "vexolan_v2.0")
        score = entry["score"]
        self.assertGreater(score, -5)

        profile = os.path.join(folder, "chromium")
        dom = chromium("http://127.0.0.1/", profile, "--dump-dom").decode("utf-8")
        self.assertIn("VEXOlan scores", dom)
        # The name is text in its row with its rank and score, never an element.
        row = re.search(r'<tr><td class="num">(\d+)</td><td class="name"><bdi>Ace &lt;b&gt;&amp;&lt;/b&gt; Co</bdi>'
                        r'</td><td class="num">(-?\d+)</td>', dom)
        self.assertIsNotNone(row, dom)
        self.assertEqual(row.group(1), "1")
        self.assertEqual(int(row.group(2)), score)
        self.assertNotIn("<b>&amp;</b>", dom)

        picture = os.path.join(folder, "board.png")
        chromium("http://127.0.0.1/", profile, f"--screenshot={picture}", "--window-size=412,800")
        size = subprocess.run(["identify", "-format", "%w %h %k", picture], capture_output=True, text=True,
                              check=True).stdout.split()
        self.assertEqual(size[:2], ["412", "800"])
        self.assertGreater(int(size[2]), 20, "the screenshot is nearly blank")
        kept = os.environ.get("VEXOLAN_E2E_KEEP_SCREENSHOT")
        if kept:
            shutil.copy(picture, kept)
