#!/usr/bin/env python3
"""An interactive session with the program under test in a tmux pane of 80
by 25, its standard output through a pipe (`| cat`), keys typed with
tmux send-keys and screens read back with capture-pane. Each page must look
as the Linux build lays it out: its rows are the lines of the Linux build's
`--dump --width 79` of the same file.

    console_session.py --exe PATH --runner CMD --reference build/velloran --socket NAME

One session walks the start page, a link, the arrows, Page Down, F1, Esc
and the prompt line and ends with :q; a second one ends with Ctrl+C. After
each, the pane must show the shell again: the main screen, the exit status,
and a command typed there echoed and run.
"""
import argparse
import os
import shlex
import subprocess
import time

import windows_support as support

COLUMNS, ROWS = 80, 25
TEXT_ROWS = ROWS - 1  # the last row is for the prompt and messages
LINK_ROW = TEXT_ROWS - 1  # the selected link's address covers the last row of text
PROMPT_ROW = 0  # the prompt line covers the first
FIRST_FRAME_SECONDS = 30  # a cold wine prefix starts slowly
STEP_SECONDS = 10


class StepFailed(Exception):
    pass


class Pane:
    def __init__(self, socket, name):
        self.tmux = ["tmux", "-L", socket]
        self.target = name

    def call(self, *args):
        done = subprocess.run(self.tmux + list(args), capture_output=True, text=True)
        if done.returncode != 0:
            raise StepFailed("tmux %s: %s" % (args[0], done.stderr.strip()))
        return done.stdout

    def open(self, cwd):
        # A shell of known prompt, the environment (WINEPREFIX...) inherited.
        self.call("new-session", "-d", "-s", self.target, "-x", str(COLUMNS), "-y", str(ROWS),
                  "-c", cwd, "env PS1='$ ' bash --norc --noprofile")
        self.wait("the shell's prompt", lambda: self.rows()[0].startswith("$"), STEP_SECONDS)

    def close(self):
        subprocess.run(self.tmux + ["kill-session", "-t", self.target], capture_output=True)

    def rows(self):
        text = self.call("capture-pane", "-p", "-t", self.target)
        rows = [row.rstrip() for row in text.split("\n")[:ROWS]]
        return rows + [""] * (ROWS - len(rows))

    def show(self, name):
        return self.call("display-message", "-p", "-t", self.target, "#{%s}" % name).strip()

    def type(self, text):
        self.call("send-keys", "-t", self.target, "-l", text)

    def press(self, *keys):
        self.call("send-keys", "-t", self.target, *keys)

    def wait(self, what, ready, seconds=STEP_SECONDS, expected=None):
        end = time.time() + seconds
        while True:
            if ready():
                return
            if time.time() > end:
                break
            time.sleep(0.05)
        screen = "\n".join("|" + row for row in self.rows())
        message = "waited %d s for %s; the pane shows:\n%s" % (seconds, what, screen)
        if expected is not None:
            message += "\nexpected rows:\n" + "\n".join("|" + row for row in expected)
        raise StepFailed(message)


class Layouts:
    """Screens as the Linux build lays pages out at the pane's width."""

    def __init__(self, reference, root):
        self.reference, self.root, self.lines = reference, root, {}

    def screen(self, page, top):
        if page not in self.lines:
            run = self.reference.run(["--dump", "--width", str(COLUMNS - 1), page], self.root)
            if run.status != 0:
                raise StepFailed("the Linux build cannot dump %s" % page)
            self.lines[page] = [line.rstrip() for line in run.out.decode().split("\n")]
        return self.lines[page][top:top + TEXT_ROWS]


def start(pane, program, page):
    command = " ".join(shlex.quote(part) for part in program.command([page]))
    # Ctrl+C in the pane raises SIGINT in the whole foreground job, and wine
    # turns it into the console's Ctrl+C event; cat, which stands in for the
    # console's own output, must outlive it to pass on the last frame.
    # PIPESTATUS: the program's own status, not cat's.
    pane.type("clear; %s | (trap '' INT; exec cat); echo \"ended with ${PIPESTATUS[0]}\"" % command)
    pane.press("Enter")


def expect_screen(pane, what, expected, seconds=STEP_SECONDS):
    pane.wait(what, lambda: pane.rows()[:TEXT_ROWS] == expected, seconds, expected)


def expect_row(pane, what, row, text):
    pane.wait("%s (%r on row %d)" % (what, text, row), lambda: pane.rows()[row] == text)


def expect_bottom(pane, what, text):
    expect_row(pane, what, ROWS - 1, text)


def expect_shell_again(pane, how):
    """The program has ended: its exit status printed by the shell, the main
    screen back, and the shell reading lines with echo again."""
    pane.wait("the shell after %s" % how,
              lambda: any(row.startswith("ended with ") for row in pane.rows()))
    status = [row for row in pane.rows() if row.startswith("ended with ")][0]
    if status != "ended with 0":
        raise StepFailed("after %s the program %s (0 expected)" % (how, status))
    if pane.show("alternate_on") != "0":
        raise StepFailed("after %s the pane is still on the alternate screen" % how)
    pane.type("echo back-$((6 * 7))")
    pane.press("Enter")
    pane.wait("the shell to echo and run a command after %s" % how,
              lambda: "back-42" in pane.rows() and "$ echo back-$((6 * 7))" in pane.rows())


def walk(pane, program, layouts):
    """The first session; each check names what failed."""
    start(pane, program, "docs/start.gmi")
    expect_screen(pane, "the start page", layouts.screen("docs/start.gmi", 0),
                  FIRST_FRAME_SECONDS)
    if pane.show("alternate_on") != "1":
        raise StepFailed("the start page is not drawn on the alternate screen")
    pane.wait("the window title naming the page", lambda: "start.gmi" in pane.show("pane_title"))

    # Home as xterm sends it: wine's console reads no key from the "\e[1~"
    # that tmux's own Home key name sends.
    moves = [("Down", 1), ("NPage", 1 + TEXT_ROWS), ("Up", TEXT_ROWS), ("\x1b[H", 0)]
    for key, top in moves:
        if key.startswith("\x1b"):
            pane.type(key)
        else:
            pane.press(key)
        expect_screen(pane, "the start page from line %d after %r" % (top, key),
                      layouts.screen("docs/start.gmi", top))

    pane.press("Tab")
    expect_row(pane, "Tab selecting the first link", LINK_ROW, "../README.md")
    pane.press("Escape")
    expect_screen(pane, "Esc clearing the selection", layouts.screen("docs/start.gmi", 0))
    pane.press("Tab")
    pane.press("Enter")
    expect_screen(pane, "the README after Tab and Enter", layouts.screen("README.md", 0))
    pane.press("Left")
    expect_screen(pane, "the start page again after Left (back)",
                  layouts.screen("docs/start.gmi", 0))
    pane.press("F1")
    expect_screen(pane, "the README (the guide) after F1", layouts.screen("README.md", 0))

    # The prompt line: text outside ASCII typed, Esc closing it, a search
    # and a command whose messages show.
    pane.type(":abc é☃")
    expect_row(pane, "the prompt line echoing what is typed", PROMPT_ROW, ":abc é☃")
    pane.press("BSpace")
    expect_row(pane, "Backspace removing a character", PROMPT_ROW, ":abc é")
    pane.press("Escape")
    expect_screen(pane, "Esc closing the prompt line", layouts.screen("README.md", 0))
    pane.type("/zébra☃😀")
    pane.press("Enter")
    expect_bottom(pane, "a search for a missing word", "Not found: zébra☃😀")
    pane.type(":nosuchcommand")
    pane.press("Enter")
    expect_bottom(pane, "an unknown command", "Unknown command: nosuchcommand")

    pane.type(":q")
    pane.press("Enter")
    expect_shell_again(pane, ":q")


def interrupt(pane, program, layouts):
    """The second session: Ctrl+C on the start page ends the program."""
    start(pane, program, "docs/start.gmi")
    expect_screen(pane, "the start page", layouts.screen("docs/start.gmi", 0))
    pane.press("C-c")
    expect_shell_again(pane, "Ctrl+C")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--reference", required=True)
    parser.add_argument("--socket", default="velloran-windows-%d" % os.getpid())
    options = parser.parse_args()
    support.stop_on_signals()
    program = support.Program(options.exe, options.runner)
    layouts = Layouts(support.Program(options.reference), os.getcwd())

    failures = []
    sessions = [("quit", "the session ended with :q", walk),
                ("interrupt", "the session ended with Ctrl+C", interrupt)]
    try:
        for target, name, session in sessions:
            pane = Pane(options.socket, target)
            try:
                pane.open(os.getcwd())
                session(pane, program, layouts)
            except StepFailed as error:
                failures.append("%s: %s" % (name, error))
            finally:
                pane.close()
    finally:
        # One tmux server for both sessions, ended with the program in it.
        subprocess.run(["tmux", "-L", options.socket, "kill-server"], capture_output=True)
    support.finish(support.report("console session", failures, len(sessions)))


if __name__ == "__main__":
    support.run_main(main)
