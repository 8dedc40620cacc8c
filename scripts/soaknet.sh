#!/usr/bin/env bash
# Plays N network matches headless through a local relay, each of 3 to 6 instances: random
# people (--input-random) and computer players (--autoplay) in turn, so that a person's clicks,
# dials, lists, chat and timeouts travel through the relay as they do in real play. Lists every
# match in which an instance reported a desync, hung, crashed, or ended otherwise than its
# peers, with the match's seed and every instance's input seed, and exits with status 1 when
# any did. Started as scripts/soak.sh --net N [ROUNDS].
#
# Match K has seed K and K % 4 + 3 instances; instance I of it is a random person with seed
# K * 100 + I when I is even, otherwise the computer at a level in turn. ROUNDS (default 1) is
# the rounds of each match. SOAK_BUILD names the build (default build-asan, the sanitizer
# build, made when missing), SOAK_JOBS how many matches run at once (default 1: every match
# already runs several programs), SOAK_TIME_LIMIT the seconds one match may take (default 900),
# SOAK_FIRST_SEED the seed of the first match (default 1), so that one failed match can be played
# again alone. The programs' output of failed matches is kept, and the report says where.
set -uo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/soak.sh --net N [ROUNDS]   (N matches, 1 or more; ROUNDS 1 to 10)"
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ "$1" =~ ^[1-9][0-9]{0,5}$ ]] ||
  ! [[ "${2:-1}" =~ ^([1-9]|10)$ ]]; then
  echo "$usage" >&2
  exit 2
fi
matches=$1
rounds=${2:-1}
build=${SOAK_BUILD:-build-asan}
jobs=${SOAK_JOBS:-1}
time_limit=${SOAK_TIME_LIMIT:-900}
levels=(killer dumb smart average)

if [ ! -f "$build/build.ninja" ]; then
  [ "$build" = build-asan ] || { echo "soak: no build in $build" >&2; exit 1; }
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSB_SANITIZE=ON \
    -DSB_BUILD_BENCHMARKS=OFF -DSB_WERROR=ON || exit 1
fi
cmake --build "$build" -j "$(nproc)" --target sb skyrelay data || exit 1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sb-soaknet-XXXXXX")
trap '[ -f "$scratch/keep" ] || rm -rf "$scratch"' EXIT

# Reads one NUL-ended lobby line from file descriptor 3 into line; false after seconds.
read_lobby_line() {
  IFS= read -r -d '' -t "$1" line <&3
}

# One match; leaves "OK" or what went wrong in its .result file.
play() {
  local seed=$1
  local dir="$scratch/$seed"
  mkdir -p "$dir"
  local count=$((seed % 4 + 3))
  local result=""
  # Made before the relay starts, so the wait for its port never reads a missing file.
  : >"$dir/relay.err"
  # Windowless instances play far faster than people, so the relay's allowance is lifted.
  ASAN_OPTIONS=detect_leaks=0 "$build/skyrelay" --port 0 --command-rate 1000000 2>"$dir/relay.err" &
  local relay=$!
  local port=""
  local tries=0
  while [ -z "$port" ] && ((tries++ < 200)); do
    port=$(sed -n 's/^skyrelay: listening on port \([0-9]*\)$/\1/p' "$dir/relay.err")
    [ -n "$port" ] || sleep 0.05
  done
  # The lobby user who announces the game, as skylobby does, and stays for the match.
  local lobby_number="" secret="" line=""
  if [ -n "$port" ] && { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null; then
    printf 'PNA soak%s\0MODCHAT\0' "$seed" >&3
    while [ -z "$lobby_number" ] && read_lobby_line 10; do
      case "$line" in
      /UK*) secret=${line#/UK} ;;
      /PN*) lobby_number=${line#/PN} ;;
      esac
    done
    # The secret, where the relay sends one, follows the log-in at once.
    [ -n "$secret" ] || { read_lobby_line 1 && [[ "$line" == /UK* ]] && secret=${line#/UK}; }
    printf '/NG 127.0.0.1 %s 10 8 2000 15 30 1 Soak%s\0' "$rounds" "$seed" >&3
  fi
  if [ -z "$lobby_number" ]; then
    result="the relay took no lobby user"
  else
    local pids=() i
    for ((i = 0; i < count; i++)); do
      local args=(--headless --seed "$seed" --record "$dir/$i.rec")
      if ((i % 2 == 0)); then
        args+=(--input-random $((seed * 100 + i)))
      else
        args+=(--autoplay "${levels[$(((seed + i) % ${#levels[@]}))]}")
      fi
      local number=$((1000 + i))
      if ((i == 0)); then
        args+=(--start-when "$count" -pp1)
        number=$lobby_number
        [ -z "$secret" ] || args+=("-uk$secret")
      fi
      args+=(-ip127.0.0.1 "-po$port" -cwYes "-gnSoak$seed" "-pnP$i" -wfdefault.wep -fs0 -mu0 -so0
        "-pi$number")
      mkdir -p "$dir/config-$i"
      SKYBURNS_DATA="$PWD/$build/data" SKYBURNS_CONFIG="$dir/config-$i" ASAN_OPTIONS=detect_leaks=0 \
        timeout --signal=KILL "$time_limit" "$build/sb" "${args[@]}" >"$dir/$i.out" 2>"$dir/$i.err" &
      pids+=($!)
      echo "${args[*]}" >"$dir/$i.args"
      # The creator first, so the others find the game it opens.
      ((i == 0)) && sleep 0.5
    done
    local statuses=()
    for i in "${!pids[@]}"; do
      local status=0
      wait "${pids[$i]}" || status=$?
      statuses+=("$status")
    done
    local problems=()
    for ((i = 0; i < count; i++)); do
      local status=${statuses[$i]}
      if [ "$status" -eq 137 ]; then
        # How far it got tells a hang from a match that was only slow.
        problems+=("instance $i hung (killed after $time_limit s at shot $(grep -c '^shot ' "$dir/$i.rec" 2>/dev/null), last command: $(grep '^command ' "$dir/$i.rec" 2>/dev/null | tail -n 1 | cut -c 1-60))")
      elif [ "$status" -gt 128 ]; then
        problems+=("instance $i crashed (signal $((status - 128)))")
      elif [ "$status" -ne 0 ]; then
        problems+=("instance $i failed (exit status $status)")
      elif ! grep -q "FINAL STANDINGS:" "$dir/$i.out"; then
        problems+=("instance $i ended without its final standings")
      fi
      if grep -q "^sb: desync" "$dir/$i.err" || compgen -G "$dir/config-$i/desync-shot*.txt" >/dev/null; then
        problems+=("instance $i reported a desync: $(grep -m 1 "^sb: desync" "$dir/$i.err")")
      fi
      grep -q -E "SUMMARY: |runtime error" "$dir/$i.err" &&
        problems+=("instance $i: $(grep -m 1 -E "SUMMARY: |runtime error" "$dir/$i.err")")
      # What every instance must print alike: the results, money, points and standings.
      grep -v '^match:' "$dir/$i.out" >"$dir/$i.shared"
      if ((i > 0)) && [ "${statuses[0]}" -eq 0 ] && [ "$status" -eq 0 ] &&
        ! cmp -s "$dir/0.shared" "$dir/$i.shared"; then
        problems+=("instance $i printed other results than instance 0")
      fi
    done
    [ ${#problems[@]} -eq 0 ] || result=$(printf '%s\n' "${problems[@]}")
  fi
  exec 3>&-
  kill "$relay" 2>/dev/null
  wait "$relay" 2>/dev/null
  printf '%s\n' "${result:-OK}" >"$scratch/$seed.result"
}

first=${SOAK_FIRST_SEED:-1}
[[ "$first" =~ ^[1-9][0-9]{0,5}$ ]] || { echo "soak: SOAK_FIRST_SEED must be a number from 1" >&2; exit 2; }
last=$((first + matches - 1))
started=$(date +%s)
for ((seed = first; seed <= last; seed++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  play "$seed" &
done
wait

failed=0
desynced=0
for ((seed = first; seed <= last; seed++)); do
  result=$(cat "$scratch/$seed.result" 2>/dev/null || echo "no result")
  [ "$result" = OK ] && continue
  failed=$((failed + 1))
  [[ "$result" != *"reported a desync"* ]] || desynced=$((desynced + 1))
  echo "FAILED match $seed ($((seed % 4 + 3)) instances):"
  printf '%s\n' "$result" | sed 's/^/    /'
  echo "  its programs' output: $scratch/$seed/"
  touch "$scratch/keep"
  echo "  repeated with:"
  for args in "$scratch/$seed"/*.args; do
    [ -f "$args" ] && echo "    instance $(basename "$args" .args): sb $(cat "$args")"
  done
done
echo "soak --net: $matches matches in $(($(date +%s) - started)) s, $failed failed, $desynced of them with a desync"
[ "$failed" -eq 0 ]
