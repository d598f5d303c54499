#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one.
#   scripts/fuzz.sh smoke          each target once over its corpus (make test)
#   scripts/fuzz.sh run SECONDS    each target for SECONDS, growing a scratch corpus
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
seconds=${2:-60}
build=build-fuzz

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLORAN_FUZZ=ON >/dev/null
fi
cmake --build $build -j "${JOBS:-2}"

status=0
for source in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  corpus=tests/fuzz/corpus/$name
  mkdir -p "$corpus"
  work=$(mktemp -d)
  (
    cd "$work"  # targets that write files (print screen) write here
    if [[ $mode == smoke ]]; then
      "$OLDPWD/$build/$name" -runs=0 "$OLDPWD/$corpus" >log 2>&1
    else
      mkdir -p "$OLDPWD/$build/corpus/$name"
      "$OLDPWD/$build/$name" -max_total_time="$seconds" -print_final_stats=1 \
        "$OLDPWD/$build/corpus/$name" "$OLDPWD/$corpus" >log 2>&1
    fi
  ) && result=ok || { result=FAILED; status=1; }
  summary=$(grep -E 'stat::number_of_executed_units|Done [0-9]+ runs|INFO: Loaded' "$work/log" | tail -1 || true)
  echo "fuzz $name: $result ${summary}"
  [[ $result == ok ]] || tail -40 "$work/log"
  rm -rf "$work"
done
exit $status
