#!/usr/bin/env bash
# Plays N seeded matches of computer players (seeds 1 to N, unless told otherwise) headless under
# AddressSanitizer and UndefinedBehaviorSanitizer, cycling through a few mixes of players, and
# reports every match that crashed, was stopped, was cut short or ended without its final
# standings, with its seed and exit status. For long runs by hand; the exit status is 1 when any
# match failed.
#
#   scripts/soak.sh N [ROUNDS|random]
#
# ROUNDS is passed to sb as --rounds (default: the game's own). With "random" each match draws
# its own mix of 2 to 10 computer players and 1 to 3 rounds from its seed, so a long soak meets
# seat counts and levels the fixed mixes never play; the report names both. SOAK_JOBS sets how
# many matches run at once (default: the number of cores), SOAK_TIME_LIMIT the seconds one match
# may take (default 3600), SOAK_FIRST_SEED the seed of the first match (default 1), so that a
# long soak can go on where an earlier one stopped and one failed match can be played again.
# SOAK_BUILD_TYPE sets the sanitizer build's optimisation (default Debug, the build the unit tests
# share); a long soak runs about three times as many matches an hour with RelWithDebInfo, which
# is built in a folder of its own.
set -uo pipefail
cd "$(dirname "$0")/.."
# scripts/soak.sh --net N [ROUNDS]: network matches instead, as scripts/soaknet.sh describes.
if [ "${1:-}" = --net ]; then
  shift
  exec bash scripts/soaknet.sh "$@"
fi

usage="usage: scripts/soak.sh N [ROUNDS|random]   (N matches, 1 or more; ROUNDS 1 to 10)"
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ "$1" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "$usage" >&2
  exit 2
fi
matches=$1
rounds_args=()
random_mixes=0
if [ $# -eq 2 ] && [ "$2" = random ]; then
  random_mixes=1
elif [ $# -eq 2 ]; then
  if ! [[ "$2" =~ ^([1-9]|10)$ ]]; then
    echo "$usage" >&2
    exit 2
  fi
  rounds_args=(--rounds "$2")
fi
jobs=${SOAK_JOBS:-$(nproc)}
time_limit=${SOAK_TIME_LIMIT:-3600}
first=${SOAK_FIRST_SEED:-1}
[[ "$first" =~ ^[1-9][0-9]{0,5}$ ]] || { echo "soak: SOAK_FIRST_SEED must be a number from 1" >&2; exit 2; }
last=$((first + matches - 1))

mixes=(
  killer,smart,average,dumb
  killer,killer
  dumb,average,dumb,average,smart,dumb
  smart,killer,smart
)
levels=(dumb average smart killer)

# The players and the --rounds arguments of the match with this seed.
match_players() {
  local seed=$1
  if [ $random_mixes -eq 0 ]; then
    echo "${mixes[$(((seed - 1) % ${#mixes[@]}))]}"
    return
  fi
  RANDOM=$seed
  local count=$((2 + RANDOM % 9)) list=""
  for ((seat = 0; seat < count; seat++)); do
    list+="${list:+,}${levels[$((RANDOM % 4))]}"
  done
  echo "$list"
}
match_rounds() {
  local seed=$1
  if [ $random_mixes -eq 0 ]; then
    echo "${rounds_args[@]}"
    return
  fi
  RANDOM=$((seed + 1000003))
  echo "--rounds $((1 + RANDOM % 3))"
}

# The sanitizer build, made when missing and brought up to date otherwise.
build_type=${SOAK_BUILD_TYPE:-Debug}
case "$build_type" in
  Debug) build=build-asan ;;
  RelWithDebInfo | Release) build=build-asan-$(echo "$build_type" | tr '[:upper:]' '[:lower:]') ;;
  *) echo "soak: SOAK_BUILD_TYPE must be Debug, RelWithDebInfo or Release" >&2; exit 2 ;;
esac
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DSB_SANITIZE=ON \
    -DSB_BUILD_BENCHMARKS=OFF -DSB_WERROR=ON || exit 1
fi
cmake --build "$build" -j "$jobs" --target sb data || exit 1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sb-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One match; leaves "seed STATUS" or "seed STATUS reason" in its .result file.
play() {
  local seed=$1 players=$2
  local status=0
  local rounds
  read -r -a rounds <<<"$(match_rounds "$seed")"
  SKYBURNS_DATA="$PWD/$build/data" SKYBURNS_CONFIG="$scratch/config-$seed" \
    ASAN_OPTIONS=detect_leaks=0 \
    timeout --signal=KILL "$time_limit" "$build/sb" --headless --players "$players" \
    --seed "$seed" "${rounds[@]}" >"$scratch/$seed.out" 2>"$scratch/$seed.err" || status=$?
  local reason=""
  if [ "$status" -eq 137 ]; then
    reason="stopped after $time_limit s or killed"
  elif [ "$status" -gt 128 ]; then
    reason="ended by signal $((status - 128))"
  elif [ "$status" -eq 3 ]; then
    reason="cut short at the frame limit"
  elif [ "$status" -ne 0 ]; then
    reason="failed"
  elif ! grep -q "FINAL STANDINGS:" "$scratch/$seed.out"; then
    reason="ended without its final standings"
  fi
  echo "$status $reason" >"$scratch/$seed.result"
}

started=$(date +%s)
for ((seed = first; seed <= last; seed++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  play "$seed" "$(match_players "$seed")" &
done
wait

failed=0
for ((seed = first; seed <= last; seed++)); do
  read -r status reason <"$scratch/$seed.result"
  [ -n "$reason" ] || continue
  failed=$((failed + 1))
  echo "FAILED seed $seed (--players $(match_players "$seed") $(match_rounds "$seed")): $reason, exit status $status"
  # The sanitizer's report or the game's own last words.
  grep -E "SUMMARY: |runtime error|^sb: " "$scratch/$seed.err" | head -5 | sed 's/^/    /'
  tail -n 3 "$scratch/$seed.err" | sed 's/^/    | /'
done
echo "soak: $matches matches ($build_type) in $(($(date +%s) - started)) s, $failed failed"
[ "$failed" -eq 0 ]
