"""End-to-end cases: the game's sounds through a real sound server."""

import os
import struct
import subprocess
import time

from e2e_support import OPTIONS, GameCase
from sound_server import PrivateSoundServer
from xharness import wait_until

# Every sound the game plays: all of them are decoded at start-up.
SOUNDS = ["heat.wav", "heate.wav", "slowheat.wav", "slowheate.wav", "boltgune.wav", "laser.wav", "boltgun.waw"]

# The bound: the process is gone this soon after its window was closed.
EXIT_WITHIN_S = 2.0


def data_size_field(wave):
    """Offset of the size field of the wave's data chunk."""
    at = 12
    while at + 8 <= len(wave):
        chunk_id, size = wave[at:at + 4], struct.unpack_from("<I", wave, at + 4)[0]
        if chunk_id == b"data":
            return at + 4
        at += 8 + size + (size & 1)
    raise AssertionError("no data chunk")


def cut_short(wave):
    """The file cut off half way, inside its samples."""
    cut = wave[:len(wave) // 2]
    assert len(cut) > data_size_field(wave) + 4
    return cut


def claims_4_gb(wave):
    """The file whole, but its data chunk saying it holds nearly 4 GB."""
    at = data_size_field(wave)
    return wave[:at] + struct.pack("<I", 0xFFFFFFF0) + wave[at + 4:]


class BrokenSoundTest(GameCase):
    """A broken sound file never keeps the game from ending once its window closed."""

    def setUp(self):
        self.sound_server = PrivateSoundServer()
        self.addCleanup(self.sound_server.stop)

    def start_with_broken_sound(self, name, breakage):
        game = self.prepare(self.highscores)
        path = os.path.join(game.play_dir, name)
        with open(path, "rb") as f:
            wave = f.read()
        with open(path, "wb") as f:
            f.write(breakage(wave))
        game.env["PULSE_SERVER"] = self.sound_server.address
        game.launch()
        game.wait_for_main_window()
        # The sound path is live: the game is a client of the sound server.
        wait_until(lambda: game.process.pid in self.sound_server.client_pids(), 20,
                   "the game to connect to the sound server")
        return game

    def check_exits_soon_after_close(self, breakage):
        for name in SOUNDS:
            with self.subTest(sound=name):
                game = self.start_with_broken_sound(name, breakage)
                # Give the start-up sounds their time to decode (or not).
                time.sleep(0.5)
                closed = time.monotonic()
                game.close_like_window_manager(OPTIONS.helper)
                try:
                    status = game.process.wait(timeout=EXIT_WITHIN_S + 8)
                except subprocess.TimeoutExpired:
                    self.fail(f"{name}: the game still runs {EXIT_WITHIN_S + 8:.0f} s after its window closed")
                took = time.monotonic() - closed
                self.assertEqual(status, 0, game.output())
                self.assertLess(took, EXIT_WITHIN_S, f"{name}: the game ended {took:.2f} s after the close")
                game.stop()

    def test_SoundCutShortDoesNotKeepTheGameRunning(self):
        # Each sound cut off inside its samples: the process ends within 2 s of the window closing.
        self.check_exits_soon_after_close(cut_short)

    def test_SoundClaiming4GBDoesNotKeepTheGameRunning(self):
        # Each sound whose header claims 4 GB of samples: the process ends within 2 s of the window closing.
        self.check_exits_soon_after_close(claims_4_gb)
