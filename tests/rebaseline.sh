#!/usr/bin/env bash
# Rewrites the golden dumps tests/fixtures/<name>.w40.expected from the
# current build. Run it deliberately after a layout change, then review
# `git diff tests/fixtures` before committing: a golden is only as good as
# that review. Never run from CI.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j2 --target velloran_tests
VELLORAN_REBASELINE=1 ./build/velloran_tests --gtest_filter='DumpGolden.*'
git status --short tests/fixtures
