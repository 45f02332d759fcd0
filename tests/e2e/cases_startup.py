"""End-to-end cases: what the start of the game waits for, and what it does not."""

import os
import re
import socket
import subprocess
import tempfile
import threading
import time

from e2e_support import OPTIONS, GameCase
from xharness import wait_until


class SilentSoundServer:
    """A socket where a sound server would listen, which takes connections and never answers."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vexolan-silent-")
        self.path = os.path.join(self.folder, "native")
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        self.connections = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        try:
            while True:
                connection, _ = self.listener.accept()
                self.connections.append(connection)
        except OSError:
            pass

    def close(self):
        self.listener.close()
        for connection in self.connections:
            connection.close()
        os.unlink(self.path)
        os.rmdir(self.folder)


class StartTest(GameCase):

    def start_with_env(self, **extra):
        game = self.prepare(self.highscores)
        game.env.update(extra)
        game.launch()
        return game

    def test_WindowShowsAndClosesWhileTheSoundServerDoesNotAnswer(self):
        # A sound server that takes the connection and never answers holds up neither the window nor the end.
        server = SilentSoundServer()
        self.addCleanup(server.close)
        game = self.start_with_env(PULSE_SERVER=f"unix:{server.path}")
        game.wait_for_main_window(timeout=20)
        wait_until(lambda: server.connections, 10, "the game to connect to the sound server")
        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the game to start")
        closed = time.monotonic()
        game.close_like_window_manager(OPTIONS.helper)
        try:
            status = game.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("the game still runs 10 s after its window closed")
        self.assertEqual(status, 0, game.output())
        self.assertLess(time.monotonic() - closed, 2.0)

    def test_WindowIconIsSetOnceTheWindowShows(self):
        # The window carries the game's icon in both sizes, set as soon as the window is on the screen.
        game = self.start_with_env()
        game.wait_for_main_window()

        def sizes():
            out = game.screen.run("xprop", "-len", "1000000", "-id", str(game.window), "_NET_WM_ICON", check=False)
            return set(re.findall(r"Icon \((\d+ x \d+)\)", out))

        self.assertEqual(wait_until(sizes, 10, "the window icon"), {"64 x 64", "256 x 256"})
