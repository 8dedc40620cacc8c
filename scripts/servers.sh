#!/usr/bin/env bash
# Starts a master server (port 8000) and a relay (port 8001) on this machine, for a local
# try of network play: the lobby's default settings already ask this master for servers.
# Builds them first when they are missing. Ctrl+C stops both.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ! -x build/skymaster || ! -x build/skyrelay ]]; then
  if [[ ! -f build/CMakeCache.txt ]]; then
    bash scripts/setup.sh
    cmake -S . -B build -G Ninja
  fi
  cmake --build build -j "$(nproc)" --target skymaster skyrelay
fi

pids=()
stop() {
  trap - INT TERM EXIT
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop INT TERM EXIT

build/skymaster --port 8000 &
pids+=($!)
# The relay announces itself at once, so give the master a moment to listen first.
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/8000) 2>/dev/null && break
  sleep 0.1
done
build/skyrelay --port 8001 --master http://127.0.0.1:8000 --public-host 127.0.0.1 --name "Local relay" &
pids+=($!)

cat <<TEXT
Started on this machine:
  skymaster  http://127.0.0.1:8000/servers  (the master server the lobby asks for servers)
  skyrelay   127.0.0.1:8001                 (the relay "Local relay", announced to that master)
Open skylobby and click "Find Games!" to see the relay. Press Ctrl+C to stop both.
TEXT

# When either one ends (or Ctrl+C), stop the other as well.
wait -n "${pids[@]}" || true
