"""End-to-end cases: keys held while another program's window has the focus.

Key events reach only the focused window, so what the game sees of a key
held across a change of focus comes from the X server. Each case puts a
second program's window beside the game's and moves the X input focus
between the two, as a player's click would; the keys are held and let go
through XTEST (xdotool), which is the X server's own keyboard state.
Auto-repeat is off: a held key then sends no more presses to the window
that gets the focus, as Ctrl never does, so only the server can tell.
"""

import os
import subprocess
import time

from e2e_support import OPTIONS, GameCase, screen, ship_colours
from xharness import PLAYFIELD_BELOW_MPF, bitmap_colours, wait_until

# The toolkit lets the application go inactive a little after its window
# lost the focus (it waits to see whether the focus comes back to one of
# its own windows); this is well past that.
DEACTIVATION_WAIT = 1.5

# A player's shot flies 5 pixels a tick: from the ship off the top of the
# field in under 1.3 s. Shots still seen longer than that after the first
# were fired later.
SHOT_FLIGHT = 1.3


def player_shot_colours():
    """Colours of the player's shot that no other sprite or the background uses."""
    assets = OPTIONS.assets
    own = bitmap_colours(os.path.join(assets, "simple2.bmp"))
    others = set()
    for name in ["background.bmp", "ship.bmp", "enemy1.bmp", "enemy2.bmp", "enemy3.bmp", "simple.bmp",
                 "heat.bmp", "slowheat.bmp"] + [f"{d}.bmp" for d in range(10)]:
        others |= bitmap_colours(os.path.join(assets, name))
    return own - others


class OtherWindow:
    """Another program's window beside the game's (which stands at the screen's left edge)."""

    def __init__(self):
        self.process = subprocess.Popen(["xmessage", "-geometry", "+620+100", "another program"],
                                        env=screen().env(), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

        def look():
            out = screen().run("xdotool", "search", "--onlyvisible", "--name", "^xmessage$", check=False)
            return [int(w) for w in out.split()]
        self.window = wait_until(look, 20, "the other program's window")[0]

    def take_focus(self):
        screen().run("xdotool", "windowfocus", "--sync", str(self.window))
        # The game is inactive only once the toolkit has given up waiting
        # for the focus to come back.
        time.sleep(DEACTIVATION_WAIT)

    def stop(self):
        self.process.kill()
        self.process.wait()


class FocusCase(GameCase):

    def setUp(self):
        screen().run("xset", "r", "off")
        self.addCleanup(screen().run, "xset", "r", "on")
        self.other = OtherWindow()
        self.addCleanup(self.other.stop)
        self.held = []
        self.addCleanup(self.release_all)

    def key_down(self, key):
        screen().run("xdotool", "keydown", key)
        self.held.append(key)

    def key_up(self, key):
        screen().run("xdotool", "keyup", key)
        self.held.remove(key)

    def release_all(self):
        for key in list(self.held):
            self.key_up(key)

    def give_game_focus(self):
        self.game.focus(self.game.window)

    def running(self):
        """Whether the playfield changes from one moment to the next."""
        first = self.playfield(self.game.screenshot())
        time.sleep(0.1)
        return first != self.playfield(self.game.screenshot())

    def frozen_for(self, seconds):
        first = self.playfield(self.game.screenshot())
        time.sleep(seconds)
        return first == self.playfield(self.game.screenshot())


class InactiveFireTest(FocusCase):

    def shots(self, colours):
        return len(self.game.screenshot().positions_of(colours, PLAYFIELD_BELOW_MPF))

    def test_HeldCtrlKeepsFiringWhileAnotherWindowHasTheFocus(self):
        # With autofire off and the other window focused, Ctrl held fires volley after volley
        # for as long as it is held, and stops once it is let go.
        colours = player_shot_colours()
        self.assertTrue(colours, "the player's shot shares every colour with other sprites")
        game = self.start_playing()
        game.key("a")  # autofire off
        wait_until(lambda: self.shots(colours) == 0, 10, "the shots fired with autofire to leave the field")
        self.other.take_focus()
        time.sleep(0.5)
        self.assertEqual(self.shots(colours), 0, "shots without Ctrl")

        self.key_down("ctrl")
        wait_until(lambda: self.shots(colours) > 0, 10, "a shot while Ctrl is held")
        first_seen = time.monotonic()
        while time.monotonic() - first_seen < SHOT_FLIGHT + 0.7:
            self.assertGreater(self.shots(colours), 0, "firing stopped while Ctrl was held")
            time.sleep(0.1)

        # Let go while the other window still has the focus: no key stays down.
        self.key_up("ctrl")
        wait_until(lambda: self.shots(colours) == 0, 10, "the shots to leave the field after Ctrl was let go")
        time.sleep(0.5)
        self.assertEqual(self.shots(colours), 0, "fired after Ctrl was let go")


class ActivationTest(FocusCase):

    def test_PHeldWhileTheGameWindowIsActivatedPausesOnce(self):
        # P held while another window has the focus does nothing; when the game's window gets
        # the focus back with P still held, the game pauses at once, and letting P go keeps it paused.
        game = self.start_playing()
        self.other.take_focus()
        self.key_down("p")
        time.sleep(0.3)
        self.assertTrue(self.running(), "P paused the game while another window had the focus")

        self.give_game_focus()
        time.sleep(0.3)
        self.assertTrue(self.frozen_for(0.3), "P held across activation did not pause the game")
        self.key_up("p")
        time.sleep(0.2)
        self.assertTrue(self.frozen_for(0.3), "P toggled again when it was let go")

        game.key("p")
        time.sleep(0.1)
        self.assertTrue(self.running(), "the next press of P did not resume the game")

    def test_ArrowHeldAcrossActivationMovesTheShip(self):
        # An arrow held while another window has the focus leaves the ship where it is; once the
        # game's window has the focus again the ship moves, without a new press.
        colours = ship_colours()
        game = self.start_playing()
        self.other.take_focus()
        start = self.ship_position(colours)
        self.key_down("Left")
        time.sleep(0.4)
        self.assertLess(abs(self.ship_position(colours)[0] - start[0]), 2, "the ship moved while inactive")

        self.give_game_focus()
        wait_until(lambda: start[0] - self.ship_position(colours)[0] > 40, 10,
                   "the ship to move left with the arrow held across activation")
        self.key_up("Left")

    def test_ArrowLetGoWhileInactiveIsUpOnReturn(self):
        # An arrow held when the focus goes and let go before it comes back is up: the ship
        # stands still when the game's window is active again.
        colours = ship_colours()
        game = self.start_playing()
        start = self.ship_position(colours)
        self.key_down("Right")
        wait_until(lambda: self.ship_position(colours)[0] - start[0] > 40, 10, "the ship to move right")
        self.other.take_focus()
        self.key_up("Right")
        time.sleep(0.2)
        self.give_game_focus()
        time.sleep(0.3)
        stopped = self.ship_position(colours)
        time.sleep(0.4)
        self.assertLess(abs(self.ship_position(colours)[0] - stopped[0]), 2, "the ship kept moving right")
