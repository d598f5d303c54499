#!/usr/bin/env python3
"""Fails, naming the file, when an #include runs against the layers.

The program's folders form layers that look down only: core and platform
at the bottom, net and document above them, html beside document, ui on
top. The terminal and console system headers belong to platform/ alone, so
that a port to another system touches one folder. Tests and benchmarks may
include anything.

Usage: check_layers.py [ROOT]   (ROOT defaults to the source tree)
"""

import pathlib
import re
import sys

# What each folder may include, its own files first.
ALLOWED = {
    "core": {"core"},
    "platform": {"platform", "core"},
    "net": {"net", "core", "platform"},
    "document": {"document", "html", "core", "platform"},
    "html": {"html", "document", "core", "platform"},
    "ui": {"ui", "net", "document", "html", "core", "platform"},
}

# System headers that reach the terminal or the console.
TERMINAL_HEADERS = {
    "termios.h",
    "sys/termios.h",
    "poll.h",
    "sys/poll.h",
    "sys/ioctl.h",
    "signal.h",
    "csignal",
    "sys/select.h",
    "pty.h",
    "curses.h",
    "ncurses.h",
    "term.h",
    "windows.h",
    "wincon.h",
    "consoleapi.h",
    "conio.h",
}

# The system's charset converters: one home behind platform/charset.h, so
# that Windows can put its code-page calls there instead.
CONVERTER_HEADERS = {"iconv.h"}

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def problems_in(path, layer, root):
    relative = path.relative_to(root).as_posix()
    allowed = ALLOWED[layer]
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            closing = ">" if bracket == "<" else '"'
            where = f"{relative}:{number}: includes {bracket}{header}{closing}"
            if header.lower() in TERMINAL_HEADERS and layer != "platform":
                yield f"{where}: terminal and console headers belong to platform/"
            elif header.lower() in CONVERTER_HEADERS and layer != "platform":
                yield f"{where}: charset converters belong to platform/"
            elif bracket == '"':
                target = header.split("/", 1)[0] if "/" in header else None
                if target not in ALLOWED:
                    yield f"{where}: not a file of the program's layers"
                elif target not in allowed:
                    yield f"{where}: {layer}/ may include only {', '.join(sorted(allowed))}"


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = []
    for layer in sorted(ALLOWED):
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                problems.extend(problems_in(path, layer, root))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
