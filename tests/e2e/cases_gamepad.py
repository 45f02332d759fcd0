"""End-to-end cases: the game controllers on a machine without any.

The pads themselves are played with SDL's virtual joystick inside the test
process of the window tests (tests/test_gamepad_menu.cpp); here the real
program shows what a player without a pad, or without joystick devices at
all, gets: the game as before, and not a word about controllers.
"""

import signal
import time

from e2e_support import GameCase, table_bytes
from xharness import wait_until


class NoPadTest(GameCase):

    highscores = table_bytes([(100, "pilot")] * 10)

    def test_WithoutPadsTheGamePrintsNothingAndStopsOnSigterm(self):
        # A game played and ended through the keyboard, long after the pads were first looked
        # for: nothing is printed, and SIGTERM still ends the program at once (the controller
        # library must not take the signal for itself).
        game = self.start_playing()
        game.hold("Left", 0.3)
        game.key("p", "p")
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        time.sleep(0.5)
        game.check_running()
        self.assertEqual(game.output(), "")
        game.process.send_signal(signal.SIGTERM)
        self.assertEqual(game.wait_exit(timeout=5), -signal.SIGTERM)
        self.assertEqual(game.output(), "")
