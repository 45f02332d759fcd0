"""A private PulseAudio sound server with a null sink: a real audio output on a
machine without sound hardware, so that the game's sounds are really decoded
and played. Standard library only; needs the pulseaudio package.
"""

import os
import re
import shutil
import subprocess
import tempfile

from xharness import HarnessError, log_text, stop_process, wait_until


class PrivateSoundServer:
    """A PulseAudio server of our own on a socket in a fresh folder; stopped by stop()."""

    def __init__(self):
        if not shutil.which("pulseaudio") or not shutil.which("pactl"):
            raise HarnessError("pulseaudio and pactl are needed (scripts/setup.sh installs them)")
        self.folder = tempfile.mkdtemp(prefix="vexolan-pulse-")
        os.chmod(self.folder, 0o700)
        self.socket = os.path.join(self.folder, "native")
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder)
        env.pop("PULSE_SERVER", None)
        self.log = open(os.path.join(self.folder, "log"), "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
             "--load=module-null-sink sink_name=vexolan_test",
             f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: self.process.poll() is not None or self.answers(), 20, "the sound server")
            if self.process.poll() is not None:
                raise HarnessError(f"pulseaudio exited: {self.output()}")
        except Exception:
            self.stop()
            raise

    @property
    def address(self):
        """The value of PULSE_SERVER for a client."""
        return f"unix:{self.socket}"

    def pactl(self, *args):
        result = subprocess.run(["pactl", "-s", self.address, *args], capture_output=True, timeout=30)
        return result.stdout.decode(errors="replace") if result.returncode == 0 else None

    def answers(self):
        return os.path.exists(self.socket) and self.pactl("info") is not None

    def client_pids(self):
        """The process ids of the clients connected now."""
        return {int(pid) for pid in re.findall(r'application\.process\.id = "(\d+)"', self.pactl("list", "clients") or "")}

    def output(self):
        return log_text(self.log)

    def stop(self):
        stop_process(self.process)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
