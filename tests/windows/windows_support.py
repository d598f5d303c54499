"""Shared by the steps of scripts/test_windows.sh: running the program under
test through its runner (wine, or nothing for the Linux build), and
comparing what it printed with what the Linux build printed."""
import argparse
import difflib
import os
import shlex
import signal
import subprocess
import sys

STEP_TIMEOUT = 60  # seconds for one dump; a hang is a failure, not a wait


class Program:
    """A velloran binary and the command that runs it ("" for none)."""

    def __init__(self, exe, runner=""):
        self.exe = os.path.abspath(exe)
        self.runner = shlex.split(runner)
        self.env = None  # the environment to run in; None: this one

    def command(self, args):
        return self.runner + [self.exe] + list(args)

    def run(self, args, cwd):
        """(exit status, standard output) of one run; standard error is kept
        for the failure message only."""
        try:
            done = subprocess.run(self.command(args), cwd=cwd, env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            return Run(None, b"", b"timed out after %d s" % STEP_TIMEOUT)
        return Run(done.returncode, done.stdout, done.stderr)


class Run:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err


def difference(expected, actual, limit=30):
    """A short unified diff of two outputs, with line ends made visible so
    that a CR LF where LF belongs shows."""
    def lines(data):
        text = data.decode("utf-8", "backslashreplace")
        return [repr(line)[1:-1] for line in text.splitlines(keepends=True)]
    if actual.replace(b"\r\n", b"\n") == expected:
        return "the same but for CR LF line ends where the Linux build writes LF"
    diff = list(difflib.unified_diff(lines(expected), lines(actual), "linux", "windows",
                                     lineterm="", n=1))
    if len(diff) > limit:
        diff = diff[:limit] + ["... (%d more diff lines)" % (len(diff) - limit)]
    return "\n".join(diff)


def compare(name, reference, subject):
    """None when both runs printed the same bytes and ended the same way,
    else the failure text."""
    if reference.status == subject.status and reference.out == subject.out:
        return None
    text = "%s: " % name
    if reference.status != subject.status:
        text += "exit status %s, the Linux build's %s. " % (subject.status, reference.status)
    if reference.out != subject.out:
        text += "standard output differs (%d bytes, the Linux build's %d):\n%s" % (
            len(subject.out), len(reference.out), difference(reference.out, subject.out))
    if subject.err:
        text += "\nstandard error: " + subject.err.decode("utf-8", "replace")[-600:]
    return text


def step_options(target="--exe"):
    """The options every step takes: the program or package under test
    (`target`), its runner and the Linux build. Also arms stop_on_signals.
    Returns the options and the Linux build as a Program."""
    parser = argparse.ArgumentParser()
    parser.add_argument(target, required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--reference", required=True)
    options = parser.parse_args()
    stop_on_signals()
    return options, Program(options.reference)


def stop_on_signals():
    """SIGTERM and SIGHUP raise KeyboardInterrupt as Ctrl+C does, so that
    every step's `finally` stops what it started."""
    def interrupt(signum, frame):
        raise KeyboardInterrupt
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupt)


def report(step, failures, checked):
    for failure in failures:
        print("%s: FAILED: %s" % (step, failure))
    if failures:
        print("%s: %d of %d checks failed" % (step, len(failures), checked))
        return 1
    print("%s: %d checks passed" % (step, checked))
    return 0


def finish(status):
    sys.stdout.flush()
    sys.exit(status)


def run_main(main):
    """Runs a step; an interrupt ends it quietly once its `finally` blocks
    have stopped what it started."""
    try:
        main()
    except KeyboardInterrupt:
        print("%s: interrupted" % os.path.basename(sys.argv[0]))
        finish(130)
