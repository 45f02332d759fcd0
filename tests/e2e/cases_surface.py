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


HELP = (168, 280, 177, 97)
BUTTON = (160, 216, 193, 33)


def ink_runs(picture, box):
    """Runs of rows in box holding anything but black, as (first, last) window rows."""
    left, top, width, height = box
    runs = []
    for y in range(top, top + height):
        if any(picture.pixel(x, y) != (0, 0, 0) for x in range(left, left + width)):
            if runs and runs[-1][1] == y - 1:
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return runs


class HelpTest(GameCase):

    def test_AllEightHelpLinesShowWholeInsideTheirBox(self):
        # Before the first game the playfield is black, so every lit pixel of the help box is its text.
        game = self.start_at_menu()
        picture = game.screenshot()
        lines = ink_runs(picture, HELP)
        self.assertEqual(len(lines), 8, lines)
        # The last line ("-*-*-*-*-* v.2 *-*-*-*-*-") stands as tall as the
        # second, and the box's last row is clear: nothing is cut off.
        self.assertGreaterEqual(lines[-1][1] - lines[-1][0], lines[1][1] - lines[1][0] - 1, lines)
        bottom = HELP[1] + HELP[3] - 1
        self.assertLess(lines[-1][1], bottom, lines)
        # Baselines twelve pixels apart.
        self.assertEqual([b[1] - a[1] for a, b in zip(lines, lines[1:])], [12] * 7)


class NewGameButtonTest(GameCase):

    def test_HoverShowsAThinEdgeAndThePlayfieldStaysBehindTheCaption(self):
        # Over a finished game standing still (P), the pointer on NEW GAME
        # changes at most the button's one-pixel edge: no panel covers the
        # playfield behind the caption.
        game = self.start_playing()
        time.sleep(1.0)
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        game.key("p")  # the finished game behind the menu pauses
        time.sleep(0.3)
        geometry = game.geometry()
        away = (geometry["x"] + 250, geometry["y"] + 650)
        over = (geometry["x"] + BUTTON[0] + BUTTON[2] // 2, geometry["y"] + BUTTON[1] + BUTTON[3] // 2)
        game.screen.run("xdotool", "mousemove", str(away[0]), str(away[1]))
        time.sleep(0.3)
        rest = game.screenshot()
        game.screen.run("xdotool", "mousemove", str(over[0]), str(over[1]))
        time.sleep(0.3)
        hover = game.screenshot()
        game.screen.run("xdotool", "mousemove", str(away[0]), str(away[1]))
        time.sleep(0.3)
        rest_again = game.screenshot()

        left, top, width, height = BUTTON
        # The field stood still meanwhile, so any change is the button's own.
        self.assertEqual(rest.region(BUTTON), rest_again.region(BUTTON))
        changed = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
                   if rest.pixel(x, y) != hover.pixel(x, y)]
        inner = [(x, y) for x, y in changed
                 if left < x < left + width - 1 and top < y < top + height - 1]
        self.assertEqual(inner, [], "the hover painted inside the button")
        self.assertGreater(len(changed), 0, "the hover shows no edge at all")
