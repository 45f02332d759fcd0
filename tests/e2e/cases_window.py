"""End-to-end cases: the window, the menu and play through the keyboard."""

import time

from e2e_support import GameCase, ship_colours
from xharness import CAPTION, PLAYFIELD_H, PLAYFIELD_W, wait_until


class WindowTest(GameCase):

    def test_WindowMapsWithCaptionAndFixedClientArea(self):
        # The one window is called "VEXOlan", its client area is 501 x 725 and it cannot be resized.
        game = self.start_at_menu()
        self.assertEqual(game.window_name(game.window), CAPTION)
        geometry = game.geometry()
        self.assertEqual((geometry["width"], geometry["height"]), (501, 725))
        hints = game.size_hints()
        self.assertRegex(hints, r"minimum size: 501 by 725")
        self.assertRegex(hints, r"maximum size: 501 by 725")

    def test_MenuShowsAtStartAndTheFieldStandsStill(self):
        # Before the first game the menu shows and, with the timer off, nothing moves.
        game = self.start_at_menu()
        first = game.screenshot()
        self.assertTrue(game.menu_shown(first))
        time.sleep(0.3)
        # Below the name edit, whose text cursor blinks.
        below_edit = (0, 215, PLAYFIELD_W, PLAYFIELD_H - 215)
        self.assertEqual(first.region(below_edit), game.screenshot().region(below_edit))

    def test_EnterStartsAGameThatMovesFromFrameToFrame(self):
        # Enter in the name edit hides the menu and the playfield changes between frames.
        game = self.start_playing()
        pictures = []
        for _ in range(3):
            pictures.append(self.playfield(game.screenshot()))
            time.sleep(0.05)
        self.assertNotEqual(pictures[0], pictures[1])
        self.assertNotEqual(pictures[1], pictures[2])


class PlayTest(GameCase):

    def test_ArrowKeysMoveTheShip(self):
        # Each arrow key moves the player's ship its way across the screen.
        colours = ship_colours()
        self.assertTrue(colours, "the ship sprite shares every colour with other sprites")
        game = self.start_playing()
        moves = [("Left", -1, 0), ("Up", 0, -1), ("Right", 1, 0), ("Down", 0, 1)]
        for key, dx, dy in moves:
            with self.subTest(key=key):
                before = self.ship_position(colours)
                game.hold(key, 0.25)
                after = self.ship_position(colours)
                moved = (after[0] - before[0], after[1] - before[1])
                # 4 pixels a tick for at least a few ticks one way, barely any the other.
                self.assertGreater(moved[0] * dx + moved[1] * dy, 20, f"{key}: moved {moved}")
                self.assertLess(abs(moved[0] * dy) + abs(moved[1] * dx), 4, f"{key}: moved {moved}")

    def test_PFreezesThePictureAndPAgainResumes(self):
        # P stops the playfield from changing; the next P lets it run again.
        game = self.start_playing()
        game.key("p")
        time.sleep(0.1)
        frozen = self.playfield(game.screenshot())
        time.sleep(0.3)
        self.assertEqual(frozen, self.playfield(game.screenshot()))
        game.key("p")
        time.sleep(0.1)
        self.assertNotEqual(frozen, self.playfield(game.screenshot()))

    def test_HoldingKEndsTheGameAndTheMenuReturns(self):
        # K held ends the game at once and brings the menu back over the still running field.
        game = self.start_playing()
        self.assertFalse(game.menu_shown())
        game.hold("k", 0.2)
        wait_until(game.menu_shown, 10, "the menu to come back")
        # The finished game keeps moving behind the menu.
        first = self.playfield(game.screenshot())
        time.sleep(0.1)
        self.assertNotEqual(first, self.playfield(game.screenshot()))
