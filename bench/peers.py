#!/usr/bin/env python3
"""velloran against the terminal browsers people compare it with.

    bench/peers.py [--runs N] [--out DIR] BINARY

Generates seeded plain-text and HTML documents of six sizes, then measures,
alternating the programs within every round so that a busy moment of the
machine falls on all of them alike:

  dump          --dump --width 79 (peers: their dump at 80 columns), wall time
  memory        peak resident memory of that dump (GNU time)
  start-up      --version against `true`
  first frame   spawn in an 80x25 pseudo-terminal until the page's first
                word appears; the floor is a program that prints that word
  page down     200 Page Down keys in one write, until the screen settles

Medians of --runs runs after one warm-up. Prints a Markdown table with
velloran's ratio to the fastest peer, writes it to OUT/results.md and draws
OUT/dump_time.svg and OUT/first_frame.svg with gnuplot.
"""

import argparse
import ctypes
import ctypes.util
import fcntl
import os
import pty
import random
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

SIZES = [5_000, 10_000, 25_000, 50_000, 100_000, 200_000]
MARKER = "Zebracorn"
END_MARKER = "Quokkaend"
WORDS = ("terminal browser gemini capsule gopher menu page link heading text "
         "layout wrap screen scroll search history bookmark download server "
         "client request answer status line column window frame key").split()
PAGE_DOWN = b"\x1b[6~"
ROWS, COLUMNS = 25, 80


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(6, 14))]
    return " ".join(words).capitalize() + "."


def plain_text(size, rng):
    lines = [f"{MARKER} plain text of {size} bytes", ""]
    length = sum(len(x) + 1 for x in lines)
    while length < size - 200:
        paragraph = []
        line = ""
        for _ in range(rng.randint(3, 8)):
            for word in sentence(rng).split():
                if len(line) + len(word) + 1 > 72:
                    paragraph.append(line)
                    line = word
                else:
                    line = f"{line} {word}" if line else word
        paragraph.append(line)
        lines += paragraph + [""]
        length += sum(len(x) + 1 for x in paragraph) + 1
    lines.append(END_MARKER)
    return "\n".join(lines) + "\n"


def html_page(size, rng):
    head = (f"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{MARKER} HTML of {size} bytes</title>\n</head>\n<body>\n"
            f"<h1>{MARKER} HTML of {size} bytes</h1>\n")
    parts = [head]
    length = len(head)
    section = 0
    while length < size - 300:
        if section % 5 == 0:
            part = f"<h2>Section {section}</h2>\n"
        elif section % 3 == 0:
            items = "".join(f"<li>{sentence(rng)}</li>\n" for _ in range(4))
            part = f"<ul>\n{items}</ul>\n"
        else:
            words = []
            for i, word in enumerate(" ".join(sentence(rng) for _ in range(5)).split()):
                if i == 7:
                    word = f"<a href=\"/page{section}.html\">{word}</a>"
                elif i == 15:
                    word = f"<em>{word}</em>"
                words.append(word)
            part = "<p>" + " ".join(words) + "</p>\n"
        parts.append(part)
        length += len(part)
        section += 1
    parts.append(f"<p>{END_MARKER}</p>\n</body>\n</html>\n")
    return "".join(parts)


def numbered_lines(directory):
    """Short numbered lines, enough for 200 screens of every program."""
    path = os.path.join(directory, "lines.txt")
    with open(path, "w") as f:
        f.write(f"{MARKER} numbered lines\n")
        for i in range(1, 5200):
            f.write(f"L{i:05d} the quick brown fox\n")
    return path


def make_documents(directory):
    rng = random.Random(20261216)
    documents = []
    for size in SIZES:
        for kind, make, extension in (("text", plain_text, "txt"), ("html", html_page, "html")):
            path = os.path.join(directory, f"page-{size}.{extension}")
            with open(path, "w") as f:
                f.write(make(size, rng))
            documents.append((kind, size, path))
    return documents


def programs(velloran):
    """name -> (dump argv builder, interactive argv builder, version argv)."""
    table = {
        "velloran": (lambda p: [velloran, "--dump", "--width", "79", p],
                     lambda p: [velloran, p], [velloran, "--version"]),
        "w3m": (lambda p: ["w3m", "-dump", "-cols", "80", p],
                lambda p: ["w3m", p], ["w3m", "-version"]),
        "lynx": (lambda p: ["lynx", "-dump", "-width=80", p],
                 lambda p: ["lynx", p], ["lynx", "-version"]),
        "elinks": (lambda p: ["elinks", "-no-home", "1", "-dump", "1", "-dump-width", "80", p],
                   lambda p: ["elinks", "-no-home", "1", p], ["elinks", "-version"]),
        "links2": (lambda p: ["links2", "-dump", "-width", "80", p],
                   lambda p: ["links2", p], ["links2", "-version"]),
    }
    return {name: entry for name, entry in table.items()
            if name == "velloran" or shutil.which(entry[2][0])}


def timed_run(argv, env):
    """Wall seconds of one run, output discarded."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, env=env)
    _, status = os.waitpid(process.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{argv[0]} failed: {' '.join(argv)}")
    return elapsed


def peak_memory(argv, env):
    """Peak resident kilobytes, through GNU time: a child forked from this
    Python process would count Python's own pages as its peak."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env, check=True)
    return int(result.stderr.decode().strip().splitlines()[-1])


class Screen:
    """What a terminal shows for the bytes written to it, through libvterm
    (curses programs send only the cells that change)."""

    class Rect(ctypes.Structure):
        _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                    ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]

    lib = None

    def __init__(self):
        if Screen.lib is None:
            Screen.lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
            Screen.lib.vterm_new.restype = ctypes.c_void_p
            Screen.lib.vterm_obtain_screen.restype = ctypes.c_void_p
            Screen.lib.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
            Screen.lib.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
            Screen.lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
            Screen.lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
            Screen.lib.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                                         ctypes.c_size_t, Screen.Rect]
            Screen.lib.vterm_free.argtypes = [ctypes.c_void_p]
        self.vt = Screen.lib.vterm_new(ROWS, COLUMNS)
        Screen.lib.vterm_set_utf8(self.vt, 1)
        self.screen = Screen.lib.vterm_obtain_screen(self.vt)
        Screen.lib.vterm_screen_reset(self.screen, 1)

    def write(self, data):
        Screen.lib.vterm_input_write(self.vt, bytes(data), len(data))

    def text(self):
        buffer = ctypes.create_string_buffer(ROWS * COLUMNS * 4 + ROWS)
        n = Screen.lib.vterm_screen_get_text(self.screen, buffer, len(buffer),
                                             Screen.Rect(0, ROWS, 0, COLUMNS))
        return buffer.raw[:n].decode("utf-8", "replace")

    def __del__(self):
        if Screen.lib is not None:
            Screen.lib.vterm_free(self.vt)


class PtyRun:
    """A program in an 80x25 pseudo-terminal; its output as bytes."""

    def __init__(self, argv, env, cwd):
        self.start = time.perf_counter()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.output = bytearray()
        self.last_byte = self.start

    def read_until(self, predicate, timeout, quiet=None):
        """Reads until predicate(output) holds or, with `quiet`, until nothing
        arrived for that long. Returns the time of the last byte read."""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            if predicate is not None and predicate(self.output):
                return self.last_byte
            wait = quiet if quiet is not None else 0.05
            ready, _, _ = select.select([self.fd], [], [], wait)
            if not ready:
                if quiet is not None:
                    return self.last_byte
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
            self.last_byte = time.perf_counter()
        return None

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def first_frame(argv, env, cwd):
    run = PtyRun(argv, env, cwd)
    try:
        seen = run.read_until(lambda out: MARKER.encode() in out, timeout=10)
        return None if seen is None else seen - run.start
    finally:
        run.close()


def page_down_settle(argv, env, cwd):
    """Seconds from sending 200 Page Down keys to the last byte of output."""
    run = PtyRun(argv, env, cwd)
    try:
        if run.read_until(lambda out: MARKER.encode() in out, timeout=10) is None:
            return None
        run.read_until(None, timeout=5, quiet=0.5)  # the first frame settles
        before = len(run.output)
        sent = time.perf_counter()
        run.send(PAGE_DOWN * 200)
        last = run.read_until(None, timeout=30, quiet=0.5)
        # The keys must have moved the view some 4,000 lines down.
        screen = Screen()
        screen.write(run.output)
        if not re.search(r"L0[4-9]\d{3}", screen.text()):
            return None
        return last - sent
    finally:
        run.close()


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def measure(velloran, runs, workdir):
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8",
               HOME=os.path.join(workdir, "home"))
    os.makedirs(env["HOME"], exist_ok=True)
    docs = make_documents(workdir)
    progs = programs(velloran)
    results = {}  # (case, kind, size, program) -> median

    def collect(key, samples):
        results[key] = median(samples)

    # Dumps, memory and first frames, every document.
    for kind, size, path in docs:
        samples = {name: ([], [], []) for name in progs}
        floor = []
        for round_ in range(runs + 1):
            # The floor of the pseudo-terminal harness, in the same round: a
            # program that prints one word.
            if round_:
                floor.append(first_frame(["/bin/echo", MARKER], env, workdir))
            for name, (dump, interactive, _) in progs.items():
                seconds = timed_run(dump(path), env)
                kilobytes = peak_memory(dump(path), env)
                frame = first_frame(interactive(path), env, workdir)
                if round_ == 0:
                    continue  # warm-up
                samples[name][0].append(seconds)
                samples[name][1].append(kilobytes)
                samples[name][2].append(frame)
        collect(("floor", kind, size), floor)
        for name in progs:
            collect(("dump", kind, size, name), samples[name][0])
            collect(("memory", kind, size, name), samples[name][1])
            collect(("frame", kind, size, name), samples[name][2])
        print(f"measured {kind} {size}", file=sys.stderr)

    # Start-up against `true`.
    start = {name: [] for name in list(progs) + ["true"]}
    for round_ in range(runs * 3 + 1):
        for name in start:
            argv = ["true"] if name == "true" else progs[name][2]
            seconds = timed_run(argv, env)
            if round_:
                start[name].append(seconds)
    for name, samples in start.items():
        results[("start", name)] = median(samples)

    # 200 Page Down keys on a page long enough for all of them.
    path = numbered_lines(workdir)
    keys = {name: [] for name in progs}
    for round_ in range(runs + 1):
        for name, (_, interactive, _) in progs.items():
            seconds = page_down_settle(interactive(path), env, workdir)
            if round_:
                keys[name].append(seconds)
    for name, samples in keys.items():
        results[("keys", name)] = median(samples)
    return progs, results


def ms(value):
    return "n/a" if value is None else f"{value * 1000:.1f} ms"


def ratio_to_best(results, key_of, progs):
    mine = results.get(key_of("velloran"))
    peers = [(results.get(key_of(n)), n) for n in progs if n != "velloran"]
    peers = [(v, n) for v, n in peers if v is not None]
    if mine is None or not peers:
        return mine, None, None
    best, name = min(peers)
    return mine, best, name


def report(progs, results, runs):
    lines = ["| case | velloran | fastest peer | peer / velloran |", "|---|---|---|---|"]

    def row(label, key_of, unit=ms, above=0.0):
        mine, best, name = ratio_to_best(results, key_of, progs)
        if mine is None or best is None:
            lines.append(f"| {label} | {unit(mine)} | n/a | n/a |")
            return
        factor = (best - above) / max(mine - above, 1e-9)
        lines.append(f"| {label} | {unit(mine)} | {name} {unit(best)} | {factor:.2f}x |")

    for kind in ("text", "html"):
        for size in SIZES:
            row(f"dump, {kind} {size // 1000} KB", lambda n: ("dump", kind, size, n))
    kb = lambda v: "n/a" if v is None else f"{v / 1024:.1f} MB"
    for kind in ("text", "html"):
        row(f"peak memory, {kind} {SIZES[-1] // 1000} KB dump",
            lambda n: ("memory", kind, SIZES[-1], n), unit=kb)
    for kind in ("text", "html"):
        for size in (SIZES[0], SIZES[-1]):
            row(f"first frame above the floor, {kind} {size // 1000} KB",
                lambda n: ("frame", kind, size, n), above=results[("floor", kind, size)])
    row("200 Page Down keys until the screen settles", lambda n: ("keys", n))
    true_time = results[("start", "true")]
    mine = results[("start", "velloran")]
    lines.append("")
    lines.append(f"Start-up: velloran --version {ms(mine)}, true {ms(true_time)} "
                 f"({mine / true_time:.2f}x of true).")
    floors = [results[("floor", kind, size)] for kind in ("text", "html") for size in SIZES]
    lines.append("Pseudo-terminal floor (a program that prints one word, measured in the same "
                 f"rounds): {ms(min(floors))} to {ms(max(floors))}.")
    lines.append(f"Medians of {runs} runs after a warm-up; peers: "
                 + ", ".join(n for n in progs if n != "velloran") + ".")
    lines.append("")
    lines.append("All medians (ms; memory in MB):")
    lines.append("")
    header = "| case | " + " | ".join(progs) + " |"
    lines += [header, "|---" * (len(progs) + 1) + "|"]
    for case, unit in (("dump", ms), ("frame", ms), ("memory", kb)):
        for kind in ("text", "html"):
            for size in SIZES:
                cells = [unit(results.get((case, kind, size, n))) for n in progs]
                lines.append(f"| {case} {kind} {size // 1000} KB | " + " | ".join(cells) + " |")
    lines.append("| 200 Page Down | " + " | ".join(ms(results.get(("keys", n))) for n in progs) + " |")
    lines.append("| start-up | " + " | ".join(ms(results.get(("start", n))) for n in progs) + " |")
    return "\n".join(lines) + "\n"


def plot(progs, results, out):
    if not shutil.which("gnuplot"):
        print("gnuplot is missing: no plots", file=sys.stderr)
        return
    for case, title, name in (("dump", "Dump time", "dump_time"),
                              ("frame", "First frame in an 80x25 pseudo-terminal", "first_frame")):
        data = os.path.join(out, f"{name}.dat")
        with open(data, "w") as f:
            for kind in ("text", "html"):
                f.write(f"# {kind}\n")
                for size in SIZES:
                    cells = [results.get((case, kind, size, n)) for n in progs]
                    f.write(f"{size / 1000} " + " ".join(
                        "NaN" if c is None else f"{c * 1000:.3f}" for c in cells) + "\n")
                f.write("\n\n")
        plots = []
        for index, kind in enumerate(("text", "html")):
            for column, program in enumerate(progs, start=2):
                plots.append(f"'{data}' index {index} using 1:{column} with linespoints "
                             f"title '{program} ({kind})'")
        script = (f"set terminal svg size 900,520 dynamic font 'sans,11'\n"
                  f"set output '{os.path.join(out, name + '.svg')}'\n"
                  f"set title '{title} against document size'\n"
                  "set xlabel 'document size (KB)'\nset ylabel 'milliseconds (median)'\n"
                  "set logscale x\nset logscale y\nset key outside right\nset grid\n"
                  "plot " + ", ".join(plots) + "\n")
        subprocess.run(["gnuplot"], input=script.encode(), check=True)
        os.remove(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--out", default="docs/performance")
    args = parser.parse_args()
    velloran = os.path.abspath(args.binary)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velloran-peers.") as workdir:
        progs, results = measure(velloran, args.runs, workdir)
    table = report(progs, results, args.runs)
    with open(os.path.join(args.out, "results.md"), "w") as f:
        f.write(table)
    plot(progs, results, args.out)
    print(table)


if __name__ == "__main__":
    main()
