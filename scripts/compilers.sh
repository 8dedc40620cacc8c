#!/usr/bin/env bash
# Players' games are built by different compilers, and they must still play the same match.
# This plays N seeded matches of computer players (seeds 1 to N) headless with a GCC build and a
# Clang build of sb, records each (--record), and compares the two records of every seed line by
# line: every command and the world's hash after every shot. It lists every seed whose records
# differ, with the first line that differs, and exits with status 1 when any did.
#
#   scripts/compilers.sh N [ROUNDS]
#
# The builds are Release builds in build-release (the default compiler, GCC, as scripts/test.sh
# makes it) and build-clang, made when missing. ROUNDS is passed to sb as --rounds (default 1). COMPILERS_JOBS
# sets how many matches run at once (default: the number of cores).
set -uo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/compilers.sh N [ROUNDS]   (N matches, 1 or more; ROUNDS 1 to 10)"
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ "$1" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "$usage" >&2
  exit 2
fi
matches=$1
rounds=${2:-1}
if ! [[ "$rounds" =~ ^([1-9]|10)$ ]]; then
  echo "$usage" >&2
  exit 2
fi
jobs=${COMPILERS_JOBS:-$(nproc)}

mixes=(
  killer,smart,average,dumb
  smart,killer,smart
  dumb,average,dumb,average,smart,dumb
  killer,killer
)

# Configured as scripts/test.sh configures its Release build, which this shares.
configure() {
  local dir=$1
  shift
  [ -f "$dir/build.ninja" ] && return 0
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_BUILD_BENCHMARKS=OFF \
    -DSB_WERROR=ON "$@"
}
configure build-release || exit 1
configure build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ || exit 1
for dir in build-release build-clang; do
  cmake --build "$dir" -j "$jobs" --target sb data || exit 1
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sb-compilers-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One match with one build; leaves its record and its exit status.
play() {
  local dir=$1 seed=$2 players=$3
  local status=0
  SKYBURNS_DATA="$PWD/$dir/data" SKYBURNS_CONFIG="$scratch/config-$dir-$seed" \
    "$dir/sb" --headless --players "$players" --seed "$seed" --rounds "$rounds" \
    --record "$scratch/$dir-$seed.rec" >/dev/null 2>"$scratch/$dir-$seed.err" || status=$?
  echo "$status" >"$scratch/$dir-$seed.status"
}

started=$(date +%s)
for ((seed = 1; seed <= matches; seed++)); do
  for dir in build-release build-clang; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      wait -n
    done
    play "$dir" "$seed" "${mixes[$(((seed - 1) % ${#mixes[@]}))]}" &
  done
done
wait

different=0
shots=0
for ((seed = 1; seed <= matches; seed++)); do
  gcc="$scratch/build-release-$seed"
  clang="$scratch/build-clang-$seed"
  shots=$((shots + $(grep -c '^shot ' "$gcc.rec" 2>/dev/null || true)))
  problem=""
  if [ "$(cat "$gcc.status")" != 0 ] || [ "$(cat "$clang.status")" != 0 ]; then
    problem="exit status $(cat "$gcc.status") with GCC, $(cat "$clang.status") with Clang"
  elif ! grep -q '^end ' "$gcc.rec"; then
    problem="the match did not end"
  elif ! cmp -s "$gcc.rec" "$clang.rec"; then
    first=$(diff "$gcc.rec" "$clang.rec" | grep -m 2 '^[<>]' | tr '\n' ' ')
    problem="the records differ: $first"
  fi
  [ -n "$problem" ] || continue
  different=$((different + 1))
  echo "DIFFERENT seed $seed (--players ${mixes[$(((seed - 1) % ${#mixes[@]}))]}): $problem"
done
echo "compilers: $matches matches ($shots shots) in $(($(date +%s) - started)) s, $different differ"
[ "$different" -eq 0 ]
