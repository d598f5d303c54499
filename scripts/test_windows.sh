#!/usr/bin/env bash
# Runs the cross-built unit tests (make windows) under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=build-windows/velloran_tests.exe
[[ -f "$tests" ]] || { echo "test_windows: $tests is missing (make windows builds it)" >&2; exit 1; }

# Debian's wine64 keeps its loader in wine's library folder.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
# A prefix of our own, kept between runs (its first start takes seconds);
# no prompts to install Mono or Gecko, which nothing here needs.
export WINEPREFIX=${VELLORAN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velloran/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$wine" "$tests" --gtest_brief=1
