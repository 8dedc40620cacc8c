#!/usr/bin/env bash
# Builds the fuzzing configuration (Clang with libFuzzer, AddressSanitizer and UBSan, in
# build-fuzz) and fuzzes every target of fuzz/, or the ones named, for SECONDS each (default
# 60). Each run starts from the target's checked-in seeds (fuzz/corpus/NAME) and what earlier
# runs found (build-fuzz/corpus/NAME, where new entries go); the tree is left alone unless
# FUZZ_KEEP=1, which adds to fuzz/corpus/NAME a few new entries, chosen to reach every edge of
# the code the checked-in inputs miss, so that the regression run replays them. Prints per
# target the runs, the coverage and every finding with its reproducing input; the exit status
# is 1 when anything was found.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   scripts/fuzz.sh --regress [SECONDS]
#
# --regress (scripts/test.sh): every target runs once over each checked-in input (the seeds and
# the reproducers of mended findings), then SECONDS (default 15) of fuzzing from a scratch copy.
# FUZZ_RUNS=N ends each target's fuzzing after N runs, if that comes before SECONDS.
# FUZZ_JOBS sets the build's parallelism (default: the number of cores).
set -uo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/fuzz.sh [SECONDS] [TARGET...] | scripts/fuzz.sh --regress [SECONDS]"
regress=0
if [ "${1:-}" = "--regress" ]; then
  regress=1
  shift
fi
seconds=$([ $regress -eq 1 ] && echo 15 || echo 60)
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
if [ $regress -eq 1 ] && [ $# -gt 0 ]; then
  echo "$usage" >&2
  exit 2
fi
run_limit=()
if [ -n "${FUZZ_RUNS:-}" ]; then
  if ! [[ "$FUZZ_RUNS" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz: FUZZ_RUNS must be a number of runs, not '$FUZZ_RUNS'" >&2
    exit 2
  fi
  run_limit=(-runs="$FUZZ_RUNS")
fi

all_targets=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  [ -d "fuzz/corpus/$name" ] && all_targets+=("$name")
done
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for name in "${targets[@]}"; do
  if ! [[ " ${all_targets[*]} " == *" $name "* ]]; then
    echo "fuzz: no target $name (there are: ${all_targets[*]})" >&2
    exit 2
  fi
done

jobs=${FUZZ_JOBS:-$(nproc)}
if [ ! -f build-fuzz/build.ninja ]; then
  # The fuzz targets hold themselves to -Werror; the rest of the tree is checked for warnings
  # by the GCC builds of scripts/test.sh.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSB_FUZZ=ON -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCHMARKS=OFF -DSB_WERROR=OFF || exit 1
fi
build_targets=()
for name in "${targets[@]}"; do
  build_targets+=("fuzz_$name")
done
cmake --build build-fuzz -j "$jobs" --target "${build_targets[@]}" || exit 1

# A hang is a finding; so is a target that eats memory without end.
common_options=(-timeout=10 -rss_limit_mb=2560 -dict=fuzz/skyburns.dict -print_final_stats=1)
# The file targets write each input to a scratch folder before reading it; on a disk that costs
# several times the reading, so the scratch goes to memory where the machine has a tmpfs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}

# Prints an input as text a person can read: printable bytes as they are, the rest escaped.
show_input() {
  head -c 300 "$1" | cat -v | sed -z 's/\n/\\n/g'
  [ "$(stat -c %s "$1")" -le 300 ] || printf ' ...'
  echo
}

# "runs R, coverage C edges (F features) in S s" from a libFuzzer log.
summarize() {
  local log=$1 runs cov ft took
  runs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  took=$(grep -ao 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | grep -o '[0-9]* second' | grep -o '[0-9]*')
  cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  ft=$(grep -ao 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  echo "runs ${runs:-?}, coverage ${cov:-?} edges (${ft:-?} features) in ${took:-?} s"
}

report_findings() {
  local name=$1 folder=$2 log=$3 found=0
  for artifact in "$folder"/crash-* "$folder"/leak-* "$folder"/timeout-* "$folder"/oom-*; do
    [ -f "$artifact" ] || continue
    found=1
    echo "  FINDING $(basename "$artifact" | cut -d- -f1): $artifact"
    grep -a -m 3 -E "ERROR: |runtime error|SUMMARY: " "$log" | sed 's/^/    /'
    echo "    input: $(show_input "$artifact")"
    echo "    reproduce: build-fuzz/fuzz/fuzz_$name $artifact"
  done
  return $found
}

# The regression run keeps its log and findings apart from a long run's, so the two can run
# side by side.
kind=$([ $regress -eq 1 ] && echo -regress)
failed=0
for name in "${targets[@]}"; do
  binary=build-fuzz/fuzz/fuzz_$name
  findings=build-fuzz/findings/$name$kind
  logs=build-fuzz/logs
  mkdir -p "$findings" "$logs"
  rm -f "$findings"/*
  log=$logs/$name$kind.log

  if [ $regress -eq 1 ]; then
    # Every checked-in input once: the seeds and the reproducers of mended findings.
    if ! "$binary" "${common_options[@]}" -artifact_prefix="$findings/" -runs=0 \
      "fuzz/corpus/$name" >"$log" 2>&1; then
      echo "fuzz_$name: a checked-in input fails"
      report_findings "$name" "$findings" "$log" || true
      tail -n 20 "$log" | sed 's/^/    | /'
      failed=1
      continue
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/sb-fuzz-$name-XXXXXX")
    corpora=("$work" "fuzz/corpus/$name")
  else
    work=build-fuzz/corpus/$name
    mkdir -p "$work"
    corpora=("$work" "fuzz/corpus/$name")
  fi

  "$binary" "${common_options[@]}" -artifact_prefix="$findings/" -max_total_time="$seconds" \
    "${run_limit[@]}" "${corpora[@]}" >"$log" 2>&1
  status=$?
  entries=$(find "$work" -type f | wc -l)
  echo "fuzz_$name: $(summarize "$log"), $entries new corpus entries in $work"
  if ! report_findings "$name" "$findings" "$log"; then
    failed=1
  elif [ $status -ne 0 ]; then
    echo "  FAILED with status $status and no reproducer:"
    tail -n 20 "$log" | sed 's/^/    | /'
    failed=1
  fi
  if [ $regress -eq 1 ]; then
    rm -rf "$work"
  elif [ "${FUZZ_KEEP:-0}" = 1 ] && [ "$entries" -gt 0 ]; then
    # Only what reaches code the checked-in inputs miss goes into the tree. Edges alone count,
    # not how often each is taken: that keeps a fifth as many entries for the same code.
    "$binary" -merge=1 -use_counters=0 "fuzz/corpus/$name" "$work" >>"$log" 2>&1
    echo "  kept in fuzz/corpus/$name: $(find "fuzz/corpus/$name" -type f | wc -l) entries"
  fi
done
exit $failed
