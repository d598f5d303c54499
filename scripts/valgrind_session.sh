#!/usr/bin/env bash
# A scripted browsing session under valgrind's memcheck, typed into a
# pseudo-terminal: local pages of every kind, pages from local HTTP, Gemini
# and Gopher servers, links followed, back and forward, find, the prompt, a
# few commands, a download, quit. Passes when memcheck reports no error and
# no definite leak.
#   scripts/valgrind_session.sh [BINARY]     (default build/velloran)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/velloran}
if [[ ! -x $binary ]]; then
  echo "valgrind_session: $binary is missing (make build)" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind_session: valgrind is not installed" >&2; exit 2; }

exec python3 - "$PWD" "$(realpath "$binary")" <<'PY'
import os, pty, re, select, shutil, signal, subprocess, sys, tempfile, time

root, binary = sys.argv[1], sys.argv[2]
STEP_SECONDS = 90  # memcheck runs the program some 30 times slower

work = tempfile.mkdtemp(prefix="velloran-valgrind-")
servers = []


def fail(message):
    print("valgrind_session: FAILED: " + message)
    sys.exit(1)


def start_server(*args):
    process = subprocess.Popen(
        ["python3", "-u", os.path.join(root, "tests/servers/hostile_server.py"), *args],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=work)
    servers.append(process)
    line = process.stdout.readline().decode()
    if not line.startswith("PORT "):
        fail("hostile_server.py %s did not start" % args[0])
    return int(line.split()[1])


def write(name, text):
    with open(os.path.join(work, name), "w") as f:
        f.write(text)


try:
    http = start_server("http")
    gopher = start_server("gopher")
    key, cert = os.path.join(work, "key.pem"), os.path.join(work, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:P-256", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    gemini = start_server("gemini", "--cert", cert, "--key", key)

    write("start.gmi", "# Start page\nSome words to find: needle.\n"
          "=> notes.md Markdown notes\n=> page.html An HTML page\n=> list.txt Plain text\n"
          "=> menu.gopher A Gopher menu\n"
          "=> http://127.0.0.1:%d/escapes.html Web page\n"
          "=> gemini://127.0.0.1:%d/escapes.gmi Gemini page\n"
          "=> gopher://127.0.0.1:%d/1/escapes Gopher page\n"
          "## Second heading\nThe needle again.\n" % (http, gemini, gopher))
    write("notes.md", "# Notes\n\n- one [link](start.gmi)\n- two\n\n```\ncode\n```\n")
    write("page.html", "<!DOCTYPE html>\n<html><head><title>HTML page</title></head><body>"
          "<h1>Heading</h1><p>A <a href=\"start.gmi\">link</a> and text.</p>"
          "<ul><li>item</li></ul><pre>pre</pre></body></html>\n")
    write("list.txt", "Plain text with a URL https://example.org/ in it.\n" * 40)
    write("menu.gopher", "iA menu\t\thost\t70\r\n0Text\t/0/x\t127.0.0.1\t70\r\n.\r\n")

    log = os.path.join(work, "memcheck.log")
    command = ["valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
               "--errors-for-leak-kinds=definite", "--show-leak-kinds=definite",
               "--log-file=" + log, binary, "start.gmi"]
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ["TERM"] = "xterm"
        os.execvp(command[0], command)

    import fcntl, struct, termios
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    screen = b""

    def pump(seconds):
        global screen
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([master], [], [], max(0, end - time.time()))
            if not ready:
                return
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if not data:
                return
            screen += data

    def text():
        plain = re.sub(rb"\x1b\[[0-9;?-]*[A-Za-z]|\x1b\][^\x1b\x07]*(\x1b\\|\x07)", b"",
                       screen)
        return plain.decode("utf-8", "replace")

    def wait_for(needle):
        end = time.time() + STEP_SECONDS
        while time.time() < end:
            if needle in text():
                return
            pump(0.5)
        fail("waited for %r; the screen shows:\n%s" % (needle, text()[-2000:]))

    def step(keys, needle=None, settle=1.0):
        global screen
        screen = b""
        os.write(master, keys.encode() if isinstance(keys, str) else keys)
        if needle:
            wait_for(needle)
        pump(settle)

    wait_for("Start page")  # the first frame comes without a key
    step("/needle\r")
    step("f")
    step("F")
    step("\x1b")
    step("m")
    step("M")
    step("j" * 3 + "k" + " " + "K")
    step("\x1b[H", "Start page")     # Home
    step("\t", "notes.md")           # the first link
    step("\r", "Notes")
    step("h", "Start page")          # back
    step("l", "Notes")               # forward
    step("h", "Start page")
    for count, needle in ((2, "Heading"), (3, "Plain text"), (4, "A menu")):
        step("\t" * count + "\r", needle)
        step("h", "Start page")
    step("\t" * 5 + "\r", "cGF3bmVk")  # the web page
    step("h", "Start page")
    step("\t" * 6 + "\r", "# Hea")   # the Gemini page
    step("h", "Start page")
    step("\t" * 7 + "\r", "[6nle")   # the Gopher menu
    step("h", "Start page")
    step(":history\r", "start.gmi")
    step("h", "Start page")
    step(":dl http://127.0.0.1:%d/files/file.bin\r" % http, "Saved")
    step(":dl gemini://127.0.0.1:%d/file.bin\r" % gemini, "Saved")
    step("d\r")                      # bookmark the page
    step(":bookmark\r", "start.gmi")
    step("h", "Start page")
    step(":print page\r")
    step(":wrap\r")
    step(b"\x1b[15~", "Start page")  # F5: reload
    step("g", "start.gmi")           # the prompt, pre-filled with the URL
    step("\x7f" * 3 + "\x1b")
    step(":q\r")

    end = time.time() + STEP_SECONDS
    status = None
    while time.time() < end and status is None:
        pump(0.5)
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
    if status is None:
        os.kill(pid, signal.SIGKILL)
        fail("velloran did not quit")

    report = open(log).read()
    summary = re.search(r"ERROR SUMMARY: (\d+) errors", report)
    definite = re.search(r"definitely lost: ([\d,]+) bytes", report)
    lost = definite.group(1) if definite else "0"
    for line in report.splitlines():
        if re.search(r"in use at exit|total heap usage|definitely lost:|indirectly lost:|"
                     r"possibly lost:|still reachable:", line):
            print("valgrind_session: " + line.split("== ", 1)[-1].strip())
    print("valgrind_session: exit status %d, %s errors, definitely lost %s bytes" % (
        os.waitstatus_to_exitcode(status), summary.group(1) if summary else "?", lost))
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0 or not summary \
            or summary.group(1) != "0" or lost != "0":
        print(report[-6000:])
        fail("memcheck found errors or leaks")
    print("valgrind_session: ok")
finally:
    for server in servers:
        server.kill()
    shutil.rmtree(work, ignore_errors=True)
PY
