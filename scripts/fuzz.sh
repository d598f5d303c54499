#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them.
#   scripts/fuzz.sh smoke                     each target once over its corpus (make test)
#   scripts/fuzz.sh run SECONDS [TARGET...]   each target (default: all) for SECONDS,
#                                             growing a scratch corpus in build-fuzz/corpus
#   scripts/fuzz.sh report                    totals over the logs of the runs so far
#   scripts/fuzz.sh merge [TARGET...]         adds to the repository corpus the fewest
#                                             scratch inputs that reach its new edges
# A run keeps its log in build-fuzz/logs and prints executions, coverage (cov)
# and features (ft) from libFuzzer's final lines; a crash leaves its input in
# build-fuzz/findings. Runs one target at a time, single process.
set -euo pipefail

# Totals over the logs of every run so far, a line per target: runs,
# seconds, executions, and the highest cov and ft a run ended with.
report() {
  for source in tests/fuzz/*_fuzz.cpp; do
    local name
    name=$(basename "$source" .cpp)
    # A target without logs yet gets a line of zeros.
    { cat build-fuzz/logs/"$name"-*.log 2>/dev/null || true; } | awk -v name="$name" '
      /^Done [0-9]+ runs in [0-9]+ second/ { runs++; seconds += $5 }
      /stat::number_of_executed_units/ { executions += $2 }
      /^#[0-9]+.*cov: [0-9]+ ft: [0-9]+/ {
        for (i = 1; i < NF; i++) {
          if ($i == "cov:" && $(i + 1) > cov) cov = $(i + 1)
          if ($i == "ft:" && $(i + 1) > ft) ft = $(i + 1)
        }
      }
      END { printf "%-18s runs %3d  seconds %6d  executions %11d  cov %5d  ft %6d\n",
            name, runs, seconds, executions, cov, ft }'
  done
}

# One function, read whole before it runs: the file may change during a run.
main() {
  cd "$(dirname "$0")/.."
  root=$PWD
  local mode=${1:-smoke}
  seconds=${2:-60}
  build=build-fuzz
  if [[ $mode == report ]]; then
    report
    return
  fi

  if [[ ! -f $build/build.ninja ]]; then
    CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLORAN_FUZZ=ON >/dev/null
  fi
  # FUZZ_SKIP_BUILD=1: runs queued side by side share the binaries as built.
  if [[ -z ${FUZZ_SKIP_BUILD:-} ]] && ! build_log=$(cmake --build $build -j "${JOBS:-2}" 2>&1); then
    echo "$build_log" | tail -40
    exit 1
  fi

  targets=()
  case $mode in
    run) targets=("${@:3}") ;;
    merge) targets=("${@:2}") ;;
  esac
  if [[ ${#targets[@]} -eq 0 ]]; then
    for source in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
  fi

  mkdir -p $build/logs $build/findings
  status=0
  for name in "${targets[@]}"; do
    corpus=$root/tests/fuzz/corpus/$name
    scratch=$root/$build/corpus/$name
    binary=$root/$build/$name
    mkdir -p "$corpus" "$scratch"
    work=$(mktemp -d)
    log=$work/log
    (
      cd "$work"  # targets that write files (print screen, bookmarks) write here
      case $mode in
        smoke) "$binary" -runs=0 "$corpus" ;;
        run)
          "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
            -artifact_prefix="$root/$build/findings/$name-" "$scratch" "$corpus"
          ;;
        # Edges only, and the fewest inputs that reach them: the repository
        # corpus stays at tens of files a target.
        merge) "$binary" -set_cover_merge=1 -use_counters=0 "$corpus" "$scratch" ;;
      esac
    ) >"$log" 2>&1 && result=ok || { result=FAILED; status=1; }
    if [[ $mode == run ]]; then
      cp "$log" "$build/logs/$name-$(date +%Y%m%d-%H%M%S).log"
      executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
      coverage=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
      echo "fuzz $name: $result ${seconds}s executions ${executions:-?} ${coverage}"
    else
      summary=$(grep -E 'Done [0-9]+ runs|MERGE-OUTER: [0-9]+ new files' "$log" | tail -1 || true)
      echo "fuzz $name: $result ${summary}"
    fi
    [[ $result == ok ]] || tail -40 "$log"
    rm -rf "$work"
  done
  return $status
}

main "$@"; exit
