#!/usr/bin/env python3
"""The real vexolan-scores under bad clients: silent and trickling clients are
cut off by the time-outs, thousands of connections stay bounded, binary
garbage gets an answer or a closed connection, and all the while a good
client is answered and the server's memory stays flat.

    test_bad_clients.py BUILD/vexolan-scores

Run in a network namespace of its own (private_network.sh), so that the
whole 127.0.0.0/8 loopback is the test's: the bad clients come from
127.0.0.2 and up, the good client from 127.0.0.1.
"""

import hashlib
import os
import random
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVER = None
SUFFIX = "bad-clients-0123456789"
TIMEOUT = 2  # the server's --timeout in seconds


def good_request(name="good", score=1):
    digest = hashlib.md5(f"vexolan_v2.0{name}{score}{SUFFIX}".encode()).hexdigest().upper()
    return (f"GET /rorevodivur/games/submit_score.php?hra=vexolan_v2.0&meno={name}&score={score}"
            f"&hash={digest} HTTP/1.0\r\nHost: scores\r\n\r\n").encode()


def connect(source="127.0.0.1", port=None, timeout=10):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def exchange(port, request, source="127.0.0.1"):
    """The answer's bytes, read until the server closes."""
    with connect(source, port) as s:
        s.sendall(request)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return answer
            answer += chunk


def closed_by_server(s, within):
    """Seconds until the server closed the socket (reading nothing or an answer), or None."""
    start = time.monotonic()
    s.settimeout(0.2)
    while time.monotonic() - start < within:
        try:
            if not s.recv(65536):
                return time.monotonic() - start
        except socket.timeout:
            continue
        except OSError:
            return time.monotonic() - start
    return None


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class BadClientsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 20000), hard))
        cls.folder = tempfile.TemporaryDirectory()
        env = dict(os.environ, VEXOLAN_SCORES_SUFFIX=SUFFIX)
        # Under AddressSanitizer freed memory waits in a quarantine before it is reused, 256 MiB of it by
        # default, which would read as growth; a small one still catches a use after a recent free.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=8"]))
        cls.server = subprocess.Popen(
            [SERVER, "--listen", "127.0.0.1", "--port", "0", "--db", os.path.join(cls.folder.name, "s.sqlite"),
             "--timeout", str(TIMEOUT), "--max-connections", "400", "--connections-per-address", "40",
             "--submissions-per-minute", "0"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        assert line.startswith("listening on "), line
        cls.port = int(line.rsplit(":", 1)[1])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(30)
        cls.folder.cleanup()

    def assert_good_client_answered(self, name="good"):
        start = time.monotonic()
        answer = exchange(self.port, good_request(name))
        self.assertTrue(answer.startswith(b"HTTP/1.0 200") or answer.startswith(b"HTTP/1.1 200"), answer[:100])
        self.assertLess(time.monotonic() - start, 1.5, "the good client waited")

    def test_ASilentClientIsCutOffAfterTheTimeoutWhileOthersAreAnswered(self):
        silent = connect("127.0.0.2", self.port)
        self.assert_good_client_answered("while-silent")
        closed = closed_by_server(silent, 6 * TIMEOUT)
        silent.close()
        self.assertIsNotNone(closed, "the silent client was never cut off")
        self.assertGreater(closed, TIMEOUT - 1)

    def test_AClientTricklingAByteAtATimeIsCutOffAtTheDeadline(self):
        # A byte every half second keeps the connection busy, but the request head must be done within the time-out.
        trickler = connect("127.0.0.3", self.port)
        request = good_request("trickle")
        stop = threading.Event()
        sent = []

        def trickle():
            for byte in request:
                if stop.is_set():
                    return
                try:
                    trickler.send(bytes([byte]))
                except OSError:
                    return
                sent.append(byte)
                time.sleep(0.5)

        thread = threading.Thread(target=trickle)
        thread.start()
        self.assert_good_client_answered("while-trickling")
        closed = closed_by_server(trickler, 6 * TIMEOUT)
        stop.set()
        thread.join()
        trickler.close()
        self.assertIsNotNone(closed, "the trickling client was never cut off")
        self.assertLess(len(sent), len(request), "the whole request got through")

    def test_ThousandsOfConnectionsStayBoundedAndAnotherAddressIsAnswered(self):
        # 2000 connections from one address: the server holds no more than its per-address limit.
        held = []
        for _ in range(2000):
            try:
                held.append(connect("127.0.0.4", self.port, timeout=5))
            except OSError:
                pass
        time.sleep(0.5)
        self.assertLess(open_fds(self.server.pid), 40 + 60, "more connections held than the limit allows")
        self.assert_good_client_answered("beside-a-flood")
        # Connections the server refused are closed at once.
        refused = sum(1 for s in held[100:400] if closed_by_server(s, 0.05) is not None)
        self.assertGreater(refused, 250)
        for s in held:
            s.close()

    def test_ManyAddressesFillingEveryConnectionAreBoundedAndCutOff(self):
        # 40 addresses with 40 connections each: 1600 asked, at most 400 held, all cut off by the time-out.
        held = []
        for host in range(40):
            for _ in range(40):
                try:
                    held.append(connect(f"127.0.1.{host + 1}", self.port, timeout=5))
                except OSError:
                    pass
        time.sleep(0.5)
        self.assertLessEqual(open_fds(self.server.pid), 400 + 60)
        deadline = time.monotonic() + 8 * TIMEOUT
        while time.monotonic() < deadline and open_fds(self.server.pid) > 60:
            time.sleep(0.2)
        self.assertLess(open_fds(self.server.pid), 60, "idle connections were not cut off")
        self.assert_good_client_answered("after-the-crowd")
        for s in held:
            s.close()

    def test_BinaryGarbageGetsAnAnswerOrIsClosedAndTheServerGoesOn(self):
        generator = random.Random(47)
        for i in range(300):
            junk = bytes(generator.randrange(256) for _ in range(generator.randrange(1, 3000)))
            if i % 3 == 0:
                junk += b"\r\n\r\n"
            with connect(f"127.0.2.{i % 200 + 1}", self.port) as s:
                try:
                    s.sendall(junk)
                    s.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
                answer = b""
                try:
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        answer += chunk
                except OSError:
                    pass
                if answer:
                    self.assertRegex(answer[:12], rb"^HTTP/1\.[01] [45]\d\d", junk[:40])
        self.assert_good_client_answered("after-garbage")

    def test_MemoryStaysFlatOverRoundsOfAbuse(self):
        def round_of_abuse(r):
            generator = random.Random(r)
            for i in range(100):
                exchange(self.port, bytes(generator.randrange(256) for _ in range(2000)) + b"\r\n\r\n",
                         f"127.0.3.{i % 50 + 1}")
            for i in range(20):
                exchange(self.port, b"GET /?" + b"x" * 20000 + b" HTTP/1.0\r\n\r\n", f"127.0.4.{i + 1}")
                exchange(self.port, b"GET / HTTP/1.0\r\nX: " + b"y" * 20000 + b"\r\n\r\n", f"127.0.4.{i + 1}")
            for i in range(100):
                exchange(self.port, good_request(f"r{r}n{i}", i))
            crowd = [connect("127.0.5.1", self.port) for _ in range(30)]
            for s in crowd:
                s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
            for s in crowd:
                s.close()

        round_of_abuse(0)
        round_of_abuse(1)
        before = rss_kib(self.server.pid)
        for r in range(2, 8):
            round_of_abuse(r)
        after = rss_kib(self.server.pid)
        print(f"resident memory: {before} KiB after two rounds, {after} KiB after eight", file=sys.stderr)
        # AddressSanitizer's allocator keeps caches and a quarantine of its own: more slack there.
        sanitized = b"libasan" in subprocess.run(["ldd", SERVER], capture_output=True).stdout
        limit_kib = 16384 if sanitized else 4096
        self.assertLess(after - before, limit_kib, f"memory grew by more than {limit_kib} KiB over six rounds")
        self.assert_good_client_answered("after-the-rounds")


if __name__ == "__main__":
    SERVER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
