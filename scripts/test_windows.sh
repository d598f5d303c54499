#!/usr/bin/env bash
# make test-windows: the Windows build under wine, checked against the Linux
# build. Steps: the wine prefix, the cross-built unit tests, --dump of every
# fixture (byte for byte the Linux build's), --dump over local HTTP, HTTPS,
# Gemini and Gopher servers, and an interactive session in tmux.
#
#   scripts/test_windows.sh [--exe PATH] [--runner "CMD"]
#
# --exe     the program to test (default build-windows/velloran.exe)
# --runner  the command that runs it (default: wine's loader; "" runs the
#           program directly, which checks the driver on the Linux build:
#           --exe build/velloran --runner "")
# VELLORAN_WINEPREFIX names the wine prefix (default: wine-prefix beside the
# program, made on the first run).
#
# Every server, tmux server and wine process started here is stopped at the
# end, also after a failure or Ctrl+C.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

exe=build-windows/velloran.exe
runner=default
while [[ $# -gt 0 ]]; do
  case $1 in
    --exe) exe=${2:?--exe needs a path}; shift 2 ;;
    --runner) runner=${2?--runner needs a command}; shift 2 ;;
    *) echo "test_windows: unknown argument '$1'" >&2
       echo "usage: scripts/test_windows.sh [--exe PATH] [--runner \"CMD\"]" >&2
       exit 2 ;;
  esac
done

die() {
  echo "test_windows: $*" >&2
  exit 1
}

reference=build/velloran
python=/usr/bin/python3
[[ -x $python ]] || python=python3
started=$SECONDS
tmux_socket=velloran-windows-$$
wineserver=
step_pid=
results=()
failed=0

cleanup() {
  trap - EXIT INT TERM
  if [[ -n $step_pid ]]; then
    # The Python steps stop their servers and tmux sessions on SIGTERM.
    kill -TERM "$step_pid" 2>/dev/null
    wait "$step_pid" 2>/dev/null
  fi
  tmux -L "$tmux_socket" kill-server 2>/dev/null
  if [[ -n $wineserver ]]; then
    # Ends every wine process of this prefix, the resident wineserver too.
    "$wineserver" -k 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'echo "test_windows: interrupted" >&2; cleanup; exit 130' INT TERM

[[ -f $exe ]] || die "step 'program': $exe is missing (make windows builds it)"
if [[ ! -x $reference ]]; then
  echo "test_windows: $reference is missing; building it (make build)"
  make build >/dev/null || die "step 'program': make build failed"
fi
for tool in tmux openssl nginx molly-brown gophernicus unshare; do
  command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] ||
    die "step 'program': $tool is not installed (scripts/setup.sh installs it)"
done
export PATH=$PATH:/usr/sbin  # nginx and gophernicus
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in tests/windows

# Wine: a prefix of its own beside the program, kept between runs (its first
# start takes seconds); one resident wineserver, so that each later start
# takes a few hundredths of a second.
if [[ $runner == default ]]; then
  runner=
  for loader in /usr/lib/wine/wine64 "$(command -v wine64)" "$(command -v wine)"; do
    if [[ -n $loader && -x $loader ]]; then runner=$loader; break; fi
  done
  [[ -n $runner ]] || die "step 'wine': no wine loader (/usr/lib/wine/wine64, wine64 or wine); apt-get install wine64"
fi
if [[ $runner == *wine* ]]; then
  step_start=$SECONDS
  loader=${runner%% *}
  for candidate in "$(dirname "$loader")/wineserver" /usr/lib/wine/wineserver "$(command -v wineserver)"; do
    if [[ -n $candidate && -x $candidate ]]; then wineserver=$candidate; break; fi
  done
  [[ -n $wineserver ]] || die "step 'wine': no wineserver beside $loader"
  # Never the user's own prefix: the test CA goes into its ROOT store.
  export WINEPREFIX=${VELLORAN_WINEPREFIX:-$(cd "$(dirname "$exe")" && pwd)/wine-prefix}
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs: the program needs neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX" || die "step 'wine': cannot create $WINEPREFIX"
  "$wineserver" -p || die "step 'wine': $wineserver -p failed"
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    $runner wineboot --init >/dev/null 2>&1 </dev/null ||
      die "step 'wine': wineboot --init failed in $WINEPREFIX"
  fi
  results+=("ok      wine prefix $WINEPREFIX ($((SECONDS - step_start)) s)")
fi

run_step() {
  local name=$1
  shift
  local step_start=$SECONDS
  echo "== $name"
  # In the background, so that Ctrl+C or SIGTERM reach the trap at once.
  "$@" &
  step_pid=$!
  wait "$step_pid"
  local status=$?
  step_pid=
  if [[ $status -eq 0 ]]; then
    results+=("ok      $name ($((SECONDS - step_start)) s)")
  else
    results+=("FAILED  $name ($((SECONDS - step_start)) s)")
    failed=1
  fi
}

# The prompt and render tests draw frames on standard output: they go to a
# log, shown whole only when a test fails; otherwise only the count.
run_unit_tests() {
  local log=$1
  shift
  if "$@" --gtest_brief=1 >"$log" 2>&1; then
    grep -a -o '\[  PASSED  \] [0-9]* tests\?\.' "$log" | tail -1
    return 0
  fi
  cat "$log"
  echo "test_windows: unit tests failed; their output is in $log"
  return 1
}

unit_tests=$(dirname "$exe")/velloran_tests.exe
if [[ -f $unit_tests ]]; then
  run_step "unit tests ($unit_tests)" run_unit_tests "$(dirname "$exe")/unit-tests.log" \
    $runner "$unit_tests"
else
  results+=("skipped unit tests: no $unit_tests")
fi

steps=(--exe "$exe" --runner "$runner" --reference "$reference")
run_step "fixture dumps" "$python" tests/windows/fixture_dumps.py "${steps[@]}"
run_step "network dumps" "$python" tests/windows/network_dumps.py "${steps[@]}"
zips=("$(dirname "$exe")"/velloran-*-windows-x86_64.zip)
if [[ -f ${zips[0]} ]]; then
  run_step "zip package" "$python" tests/windows/zip_package.py --zip "${zips[0]}" \
    --runner "$runner" --reference "$reference"
else
  results+=("skipped zip package: no velloran-*-windows-x86_64.zip beside $exe")
fi
run_step "console session" "$python" tests/windows/console_session.py "${steps[@]}" \
  --socket "$tmux_socket"

echo
echo "test_windows: $exe${runner:+ under $runner}, $((SECONDS - started)) s"
for line in "${results[@]}"; do echo "  $line"; done
if [[ $failed -ne 0 ]]; then
  echo "test_windows: FAILED"
  exit 1
fi
echo "test_windows: passed"
