#!/usr/bin/env python3
"""The Windows zip as a user unpacks it: the program runs from bin/, needs no
DLL beside it, and lays out the start page and the guide it brings, with
the start page's links pointing at the guide beside it.

    zip_package.py --zip PATH --runner CMD --reference build/velloran
"""
import glob
import os
import shutil
import tempfile
import zipfile

import windows_support as support

EXPECTED = ["bin/velloran.exe", "share/velloran/README.md", "share/velloran/start.gmi",
            "share/licenses/openssl/LICENSE.txt", "share/licenses/curl/COPYING"]


def main():
    options, reference = support.step_options("--zip")

    scratch = tempfile.mkdtemp(prefix="velloran-windows-zip-")
    failures = []
    checked = 0
    try:
        with zipfile.ZipFile(options.zip) as archive:
            archive.extractall(scratch)
        tops = glob.glob(os.path.join(scratch, "*"))
        root = tops[0] if len(tops) == 1 else scratch
        for name in EXPECTED:
            checked += 1
            if not os.path.isfile(os.path.join(root, name)):
                failures.append("the zip holds no %s" % name)
        extra = [n for n in os.listdir(os.path.join(root, "bin")) if n != "velloran.exe"]
        checked += 1
        if extra:
            failures.append("bin/ holds more than the program: %s" % ", ".join(extra))
        subject = support.Program(os.path.join(root, "bin", "velloran.exe"), options.runner)
        version = subject.run(["--version"], scratch)
        checked += 1
        if version.status != 0 or not version.out.startswith(b"velloran "):
            failures.append("--version: exit %s, %r" % (version.status, version.out[:80]))
        # The unpacked start page against the Linux build's dump of the same
        # file; its first link must name the guide beside it.
        for page in ["share/velloran/start.gmi", "share/velloran/README.md"]:
            checked += 1
            args = ["--dump", page]
            failure = support.compare("unpacked " + page, reference.run(args, root),
                                      subject.run(args, root))
            if failure:
                failures.append(failure)
        checked += 1
        start = subject.run(["--dump", "share/velloran/start.gmi"], root)
        if b"[1] README.md" not in start.out:
            failures.append("the unpacked start page does not link README.md beside it")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    support.finish(support.report("zip package", failures, checked))


if __name__ == "__main__":
    support.run_main(main)
