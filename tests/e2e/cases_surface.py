"""End-to-end cases: what the window's surface shows (the gauge, the help text, the NEW GAME button)."""

import time

from e2e_support import GameCase
from xharness import wait_until

GAUGE = (0, 700, 500, 25)
GREEN = (8, 228, 143)
DARK_GREEN = (6, 136, 86)


class GaugeTest(GameCase):

    def gauge_is(self, game, colour):
        picture = game.screenshot()
        return picture.count(GAUGE, lambda rgb: rgb == colour) == GAUGE[2] * GAUGE[3]

    def test_GaugeKeepsItsColoursInASecondGameAfterKEndedTheFirst(self):
        # K disables the gauge when the player dies; the next game still
        # shows its hit points green on dark green, never greyed.
        game = self.start_playing()
        wait_until(lambda: self.gauge_is(game, GREEN), 5, "a full green gauge in the first game")
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        wait_until(lambda: self.gauge_is(game, DARK_GREEN), 5, "an empty dark green gauge after the first game")

        game.key("Return")
        wait_until(lambda: not game.menu_shown(), 10, "the second game to start")
        time.sleep(0.2)
        picture = game.screenshot()
        self.assertEqual(picture.pixel(10, 712), GREEN)
        self.assertEqual(picture.count(GAUGE, lambda rgb: rgb == GREEN), GAUGE[2] * GAUGE[3])

        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back after the second game")
        time.sleep(0.2)
        picture = game.screenshot()
        self.assertEqual(picture.pixel(490, 712), DARK_GREEN)
        self.assertEqual(picture.count(GAUGE, lambda rgb: rgb == DARK_GREEN), GAUGE[2] * GAUGE[3])
