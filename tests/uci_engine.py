"""A UCI engine behind pipes for the test drivers: every output line is kept with the time it
arrived, and a test waits for a line that matches, or for a quiet time in which none may come."""
import os
import re
import subprocess
import tempfile
import threading
import time


class Failure(Exception):
    pass


def waiting_seconds(pid, tid=None):
    """How long one thread (the process's main thread unless tid is given) has been ready to run
    but had no processor: the run-queue wait of its schedstat, what a loaded machine adds to every
    time a driver measures. 0 when it cannot be read."""
    path = f"/proc/{pid}/schedstat" if tid is None else f"/proc/{pid}/task/{tid}/schedstat"
    try:
        with open(path) as f:
            return int(f.read().split()[1]) / 1e9
    except (OSError, IndexError, ValueError):
        return 0.0


class Engine:
    # Windows programs end their lines with CR LF: a driver for them sets this to take the CR as
    # part of the line end.
    crlf_output = False

    def __init__(self, command):
        self.work = tempfile.TemporaryDirectory()
        # Under AddressSanitizer an allocation the machine cannot give (a Hash of 128 GB) returns
        # null, as it does without the sanitizer, instead of ending the program.
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":allocator_may_return_null=1").lstrip(":")
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=self.work.name, env=env)
        self.lines = []  # (arrival time, text)
        self.unloaded = {}  # id of a line's entry: its arrival on the load clock (see mark)
        self.reader = None  # the reading thread's id
        self.ended = False
        self.changed = threading.Condition()
        self.seen = 0  # lines already handed out by collect
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        self.reader = threading.get_native_id()
        for raw in self.proc.stdout:
            arrived = time.monotonic()
            waited = self._waited()
            with self.changed:
                text = raw.decode("latin-1")
                text = text[:-1] if text.endswith("\n") else text
                if self.crlf_output and text.endswith("\r"):
                    text = text[:-1]
                entry = (arrived, text)
                self.lines.append(entry)
                self.unloaded[id(entry)] = arrived - waited
                self.changed.notify_all()
        with self.changed:
            self.ended = True
            self.changed.notify_all()

    def _waited(self):
        # The engine's main thread answers; the reader may be kept from the line too.
        return waiting_seconds(self.proc.pid) + (waiting_seconds(os.getpid(), self.reader) if self.reader else 0.0)

    def mark(self):
        """Now on the load clock: wall time less what the engine's main thread and the reader have
        waited for a processor. since() measures from it."""
        return time.monotonic() - self._waited()

    def since(self, mark, entry):
        """Seconds from mark to the arrival of a line (an entry collect returned), less the time the
        engine and the reader waited for a processor meanwhile: an engine that does not answer keeps
        running or sleeping, which counts; a loaded machine's delay does not."""
        return self.unloaded[id(entry)] - mark

    def send(self, text):
        """Writes one line; returns the time just before the write, so that a reply can never
        seem to come before its command."""
        sent = time.monotonic()
        self.proc.stdin.write((text + "\n").encode())
        self.proc.stdin.flush()
        return sent

    def send_raw(self, data):
        """Writes bytes as they are (line ends included); returns the time just before the write."""
        sent = time.monotonic()
        self.proc.stdin.write(data)
        self.proc.stdin.flush()
        return sent

    def collect(self, pattern, timeout=60):
        """The lines from the last collected one up to and with the first that matches pattern."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for i in range(self.seen, len(self.lines)):
                    if regex.search(self.lines[i][1]):
                        got = self.lines[self.seen:i + 1]
                        self.seen = i + 1
                        return got
                left = deadline - time.monotonic()
                if self.ended or left <= 0:
                    raise Failure(f"no line matching {pattern!r} within {timeout} s; got {self.lines[self.seen:][-5:]}")
                self.changed.wait(left)

    def quiet(self, pattern, seconds):
        """Fails when a line matching pattern arrives within the given time."""
        time.sleep(seconds)
        with self.changed:
            for _, text in self.lines[self.seen:]:
                if re.search(pattern, text):
                    raise Failure(f"{text!r} came within {seconds} s")

    def sync(self):
        self.send("isready")
        return [text for _, text in self.collect(r"^readyok$")[:-1]]

    def search(self, go, timeout=120):
        """Sends go and returns the texts of the lines up to and with bestmove."""
        self.send(go)
        return [text for _, text in self.collect(r"^bestmove ", timeout)]

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, OSError):
            pass
        try:
            status = self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = None
        self.work.cleanup()
        return status


def zelvan_info(line):
    """The fields of a zelvan info line with a score, as a dict, or None."""
    m = re.match(r"^info depth (\d+) seldepth (\d+) multipv (\d+) score (cp|mate) (-?\d+)(?: wdl (\d+) (\d+) (\d+))? nodes (\d+) nps (\d+) "
                 r"hashfull (\d+) time (\d+)(?: pv (.*))?$", line)
    if not m:
        return None
    return {"depth": int(m[1]), "seldepth": int(m[2]), "multipv": int(m[3]), "kind": m[4], "score": int(m[5]),
            "wdl": tuple(int(x) for x in m.group(6, 7, 8)) if m[6] else None,
            "nodes": int(m[9]), "nps": int(m[10]), "hashfull": int(m[11]), "time": int(m[12]),
            "pv": (m[13] or "").split()}
