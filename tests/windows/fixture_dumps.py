#!/usr/bin/env python3
"""`--dump` of every local page the Linux tests lay out, by the program
under test and by the Linux build: the same bytes and the same exit status.

    fixture_dumps.py --exe PATH --runner CMD --reference build/velloran

Run from the repository root: paths are given relative to it, which wine
maps like any other working directory.
"""
import glob
import os
import re
import shutil
import tempfile

import windows_support as support

# Pages without golden files, at the default width (79 on a pipe) and a
# narrow one that makes every line wrap.
DOCUMENTS = ["README.md", "docs/start.gmi", "docs/sample.gopher", "docs/sample.html",
             "docs/sample.md", "docs/sample.txt", "docs/architecture.md"]
NARROW = "40"


def golden_cases():
    """(page, width) for each golden file NAME.wWIDTH.expected beside its page."""
    cases = []
    for golden in sorted(glob.glob("tests/fixtures/**/*.expected", recursive=True)):
        match = re.match(r"(.*)\.w(\d+)\.expected$", golden)
        pages = [p for p in glob.glob(glob.escape(match.group(1)) + ".*")
                 if not p.endswith(".expected")]
        for page in pages:
            cases.append((page, match.group(2)))
    return cases


def cases():
    """(name, arguments, working directory or None for the root)."""
    table = []
    for page, width in golden_cases():
        table.append(("%s at %s columns" % (page, width), ["--dump", "--width", width, page]))
    for page in sorted({page for page, _ in golden_cases()}) + DOCUMENTS:
        table.append(("%s at the default width" % page, ["--dump", page]))
    for page in DOCUMENTS:
        table.append(("%s at %s columns" % (page, NARROW), ["--dump", "--width", NARROW, page]))
    table += [
        # The page for a file that cannot be opened names the path as given.
        ("a missing file", ["--dump", "tests/fixtures/no-such-page.gmi"]),
        ("a missing file in a missing folder", ["--dump", "no-such-folder/page.gmi"]),
        ("a folder", ["--dump", "tests/fixtures"]),
        ("--dump without a target", ["--dump"]),
        ("a width that is not a number", ["--dump", "--width", "wide", "docs/start.gmi"]),
        ("an unknown option", ["--dump", "--colour", "docs/start.gmi"]),
    ]
    return [(name, args, None) for name, args in table]


# A name outside ASCII reaches the system as UTF-16 on Windows; through the
# ANSI code page it would name another file. Its links go to a sibling with
# such a name too, which the dump resolves.
UNICODE_PAGES = {
    "Ünïcödé 页 ☃.gmi": "# Ünïcödé\n=> Ärger.md a sibling\n=> ../ελληνικά/x.txt up and over\n",
    "Ärger.md": "# Ärger\n\nText.\n",
}


def unicode_cases(directory):
    for name, text in UNICODE_PAGES.items():
        with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
            f.write(text)
    return [("%s, a name outside ASCII" % name, ["--dump", name], directory)
            for name in UNICODE_PAGES]


def main():
    options, reference = support.step_options()
    subject = support.Program(options.exe, options.runner)

    scratch = tempfile.mkdtemp(prefix="velloran-windows-dumps-")
    failures = []
    try:
        table = cases() + unicode_cases(scratch)
        for name, args, cwd in table:
            cwd = cwd or os.getcwd()
            failure = support.compare(name, reference.run(args, cwd), subject.run(args, cwd))
            if failure:
                failures.append(failure)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    support.finish(support.report("fixture dumps", failures, len(table)))


if __name__ == "__main__":
    support.run_main(main)
