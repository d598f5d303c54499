"""The layer check, run on a small tree with one planted include per case."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# (file, include line, error expected)
CASES = [
    ("core/a.h", '#include "core/utf8.h"', False),
    ("core/a.h", '#include "platform/terminal.h"', True),
    ("core/a.cpp", '#include "net/response.h"', True),
    ("platform/a.cpp", '#include "core/arena.h"', False),
    ("platform/a.cpp", '#include "ui/render.h"', True),
    ("platform/posix_terminal.cpp", "#include <termios.h>", False),
    ("platform/win/console.cpp", "#include <windows.h>", False),
    ("net/a.cpp", '#include "platform/terminal.h"', False),
    ("net/a.cpp", '#include "ui/render.h"', True),
    ("net/a.cpp", '#include "document/flat_document.h"', True),
    ("net/a.cpp", "#include <poll.h>", True),
    ("net/a.cpp", "#include <curl/curl.h>", False),
    ("net/a.cpp", "#include <iconv.h>", True),
    ("platform/posix_charset.cpp", "#include <iconv.h>", False),
    ("document/a.cpp", '#include "html/html_tokenizer.h"', False),
    ("document/a.cpp", '#include "net/response.h"', True),
    ("document/a.cpp", '#include "ui/ui_state.h"', True),
    ("document/sub/a.cpp", '  #  include "ui/ui_state.h"', True),
    ("html/a.cpp", '#include "document/line_writer.h"', False),
    ("html/a.cpp", '#include "net/url.h"', True),
    ("ui/a.cpp", '#include "net/download.h"', False),
    ("ui/a.cpp", "#include <sys/ioctl.h>", True),
    ("ui/a.cpp", "#include <csignal>", True),
    ("ui/a.h", "#include <conio.h>", True),
    ("ui/a.cpp", "#include <Windows.h>", True),
    ("ui/a.cpp", '#include "tests/ui/ui_fixture.h"', True),
    ("ui/a.cpp", '#include "helper.h"', True),
    ("tests/ui/a_test.cpp", "#include <termios.h>", False),
    ("tests/net/a_test.cpp", '#include "ui/ui_state.h"', False),
    ("bench/a.cpp", '#include "ui/render.h"', False),
]


def run_check(root):
    return subprocess.run(
        [sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True, check=False
    )


class CheckLayersTest(unittest.TestCase):
    def test_each_planted_include(self):
        for path, line, fails in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as root:
                source = pathlib.Path(root) / path
                source.parent.mkdir(parents=True)
                source.write_text(f"// a file\n{line}\n", encoding="utf-8")
                result = run_check(root)
                self.assertEqual(result.returncode, 1 if fails else 0, result.stderr)
                if fails:
                    # The file and line come first, so an editor can jump there.
                    self.assertTrue(result.stderr.startswith(f"{path}:2: "), result.stderr)
                else:
                    self.assertEqual(result.stderr, "")

    def test_every_wrong_include_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            for path, line in [
                ("net/b.cpp", '#include "ui/render.h"'),
                ("net/a.cpp", '#include "ui/ui_state.h"'),
                ("core/ok.h", '#include "core/errors.h"'),
            ]:
                source = pathlib.Path(root) / path
                source.parent.mkdir(parents=True, exist_ok=True)
                source.write_text(line + "\n", encoding="utf-8")
            result = run_check(root)
            self.assertEqual(result.returncode, 1)
            named = [line.split(":")[0] for line in result.stderr.splitlines()[:-1]]
            self.assertEqual(named, ["net/a.cpp", "net/b.cpp"])

    def test_the_source_tree_keeps_its_layers(self):
        result = run_check(SCRIPT.parents[1])
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
