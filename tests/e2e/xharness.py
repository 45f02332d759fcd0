"""Drives the real game window under a private X server.

A virtual X server (Xvfb) on a free display, the game started in a fresh
folder holding a copy of its assets, keys sent through the XTEST extension
(xdotool) as a keyboard would, and screenshots read pixel by pixel. Used by
the end-to-end tests and by the window benchmark; standard library only.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

CAPTION = "VEXOlan"
PLAYFIELD_W, PLAYFIELD_H = 500, 700
MENU_GREEN = (8, 228, 143)

# Regions of the window, (left, top, width, height).
NEW_GAME_BUTTON = (160, 216, 193, 33)
# The playfield without the corner where the MPF figure keeps changing.
PLAYFIELD_BELOW_MPF = (0, 30, PLAYFIELD_W, PLAYFIELD_H - 30)


class HarnessError(RuntimeError):
    pass


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def stop_process(process, timeout=5):
    """Asks the process to end (SIGTERM) and waits for it; kills it when it has not ended within timeout."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def log_text(log):
    """What a process has written so far to the open log file it was given."""
    log.flush()
    with open(log.name, "rb") as f:
        return f.read().decode(errors="replace")


def screenshot(screen, window):
    """The window on the screen as a Picture."""
    blob = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                          env=screen.env(), capture_output=True, timeout=30).stdout
    if not blob:
        raise HarnessError("import took no screenshot")
    return Picture.from_ppm(blob)


class VirtualScreen:
    """An Xvfb on the first free display number; stopped by stop() or exit."""

    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.stop()
            raise HarnessError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.runtime_dir = tempfile.mkdtemp(prefix="vexolan-xdg-runtime-")

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def run(self, *args, check=True, input=None):
        result = subprocess.run(list(args), env=self.env(), capture_output=True, input=input, timeout=30)
        if check and result.returncode != 0:
            raise HarnessError(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def stop(self):
        stop_process(self.process)
        if hasattr(self, "runtime_dir"):
            shutil.rmtree(self.runtime_dir, ignore_errors=True)


class Picture:
    """A screenshot as rows of RGB bytes."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(blob):
        # P6, width, height, maxval, one white-space byte, then the pixels.
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", blob)
        if not fields or fields.group(3) != b"255":
            raise HarnessError("not an 8-bit binary PPM")
        width, height = int(fields.group(1)), int(fields.group(2))
        return Picture(width, height, blob[fields.end():fields.end() + 3 * width * height])

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def region(self, box):
        left, top, width, height = box
        rows = []
        for y in range(top, top + height):
            start = 3 * (y * self.width + left)
            rows.append(self.data[start:start + 3 * width])
        return b"".join(rows)

    def count(self, box, predicate):
        left, top, width, height = box
        return sum(1 for y in range(top, top + height) for x in range(left, left + width)
                   if predicate(self.pixel(x, y)))

    def positions_of(self, colours, box):
        """Every (x, y) in box whose colour is one of colours."""
        left, top, width, height = box
        found = []
        for y in range(top, top + height):
            row = self.data[3 * (y * self.width + left):3 * (y * self.width + left + width)]
            for i in range(width):
                if bytes(row[3 * i:3 * i + 3]) in colours:
                    found.append((left + i, y))
        return found


def is_menu_green(rgb, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, MENU_GREEN))


def bitmap_colours(path):
    """The colours a sprite shows when drawn: all but its transparent key, the lower-left pixel."""
    blob = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    picture = Picture.from_ppm(blob)
    key = picture.pixel(0, picture.height - 1)
    colours = set()
    for y in range(picture.height):
        for x in range(picture.width):
            rgb = picture.pixel(x, y)
            if rgb != key:
                colours.add(bytes(rgb))
    return colours


class GameWindow:
    """One run of the game executable in its own folder, on a VirtualScreen."""

    def __init__(self, screen, executable, asset_dir, highscores=None, settings=None, launch=True):
        """highscores: the bytes of "highscor.es", or None for no file.
        settings: text of the score upload's settings file, or None.
        launch: start the program now (else only its folder is made; launch() starts it)."""
        self.screen = screen
        self.executable = executable
        self.folder = tempfile.mkdtemp(prefix="vexolan-e2e-")
        self.play_dir = os.path.join(self.folder, "game")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        shutil.copytree(asset_dir, self.play_dir,
                        ignore=shutil.ignore_patterns("highscor.es", "*.conf"))
        if highscores is not None:
            with open(self.highscore_path, "wb") as f:
                f.write(highscores)
        env = screen.env()
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        env["XDG_DATA_HOME"] = os.path.join(self.home, ".local", "share")
        env["XDG_RUNTIME_DIR"] = os.path.join(self.folder, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        if settings is not None:
            conf_dir = os.path.join(env["XDG_CONFIG_HOME"], "vexolan")
            os.makedirs(conf_dir)
            with open(os.path.join(conf_dir, "vexolan.conf"), "w") as f:
                f.write(settings)
        self.env = env
        self.log_path = os.path.join(self.folder, "vexolan.log")
        self.log = open(self.log_path, "wb")
        self.process = None
        if launch:
            self.launch()
        self.window = None

    def launch(self, command_prefix=()):
        """Starts the program in its folder, behind command_prefix (a program that execs it, e.g. setpriv)."""
        self.process = subprocess.Popen(list(command_prefix) + [self.executable], cwd=self.play_dir, env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    @property
    def highscore_path(self):
        return os.path.join(self.play_dir, "highscor.es")

    # ---- windows ----

    def visible_windows(self):
        out = self.screen.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", ".",
                              check=False)
        return [int(w) for w in out.split()]

    def window_name(self, window):
        return self.screen.run("xdotool", "getwindowname", str(window), check=False).strip()

    def find_window(self, name, exclude=(), timeout=20):
        def look():
            self.check_running()
            for window in self.visible_windows():
                if window not in exclude and self.window_name(window) == name:
                    return window
            return None
        return wait_until(look, timeout, f"a window named {name!r}")

    def wait_for_main_window(self, timeout=20):
        self.window = self.find_window(CAPTION, timeout=timeout)
        # Without a window manager the window stays where the program put
        # it; screenshots need it wholly on the screen.
        geometry = self.geometry()
        if geometry["x"] < 0 or geometry["y"] < 0:
            self.screen.run("xdotool", "windowmove", "--sync", str(self.window), "0", "0")
        self.focus(self.window)
        # The first paint shows the menu.
        wait_until(self.menu_shown, 10, "the menu to be painted")
        return self.window

    def geometry(self, window=None):
        out = self.screen.run("xwininfo", "-id", str(window or self.window))
        values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$", out, re.M))
        return {"x": int(values["Absolute upper-left X"]), "y": int(values["Absolute upper-left Y"]),
                "width": int(values["Width"]), "height": int(values["Height"])}

    def size_hints(self):
        return self.screen.run("xprop", "-id", str(self.window), "WM_NORMAL_HINTS")

    def focus(self, window):
        self.screen.run("xdotool", "windowfocus", "--sync", str(window))

    # ---- input ----

    def key(self, *keys, hold=0.08):
        """Presses and releases each key in turn, held long enough for several ticks to see it."""
        for k in keys:
            self.screen.run("xdotool", "keydown", k)
            time.sleep(hold)
            self.screen.run("xdotool", "keyup", k)
            time.sleep(0.03)

    def hold(self, key, seconds):
        self.key(key, hold=seconds)

    def type_text(self, text):
        self.screen.run("xdotool", "type", "--delay", "30", text)

    # ---- pictures ----

    def screenshot(self, window=None):
        return screenshot(self.screen, window or self.window)

    def menu_shown(self, picture=None):
        picture = picture or self.screenshot()
        # "NEW GAME" is drawn large in the menu's green; the game's own
        # pictures never fill that spot with it.
        return picture.count(NEW_GAME_BUTTON, is_menu_green) > 100

    # ---- life ----

    def check_running(self):
        if self.process.poll() is not None:
            raise HarnessError(f"the game exited with status {self.process.returncode}: {self.output()}")

    def output(self):
        return log_text(self.log)

    def close_like_window_manager(self, helper):
        self.screen.run(helper, "close", str(self.window))

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process is not None:
            stop_process(self.process)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
