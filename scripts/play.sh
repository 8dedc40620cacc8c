#!/usr/bin/env bash
# Builds Skyburns SE (installing what it needs) and starts the game. Any arguments are
# passed on to the game, for example: scripts/play.sh --players human:Ann,killer,dumb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DSB_WERROR=ON
cmake --build build -j "$(nproc)" --target sb
exec build/sb "$@"
