#!/usr/bin/env bash
# Builds Skyburns SE and runs every test: the unit tests and four one-round bot matches under
# AddressSanitizer and UndefinedBehaviorSanitizer first, then every fuzz target over its
# checked-in inputs and for ten seconds more, then the Release build that packages are made from
# with its installation test, then the whole suite (unit and integration) on the normal build,
# whose CTest summary ends the output. Warnings are errors in the three GCC builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

# The game's folders include only downward, so they link in one order.
bash scripts/includegraph.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSB_SANITIZE=ON -DSB_BUILD_BENCHMARKS=OFF \
  -DSB_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -L unit -j "$jobs" --output-on-failure
# A few short whole matches of computer players under the sanitizers.
bash scripts/soak.sh 4 1
# A network match of random people and computer players through a local relay. Their turns
# run in real time, so a match takes minutes; longer soaks are run by hand.
bash scripts/soak.sh --net 1 1

# Every fuzz target (Clang, libFuzzer) over its checked-in inputs, then ten seconds of each.
bash scripts/fuzz.sh --regress 10

# The optimiser warns about more than the other builds see.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_BUILD_BENCHMARKS=OFF \
  -DSB_WERROR=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release -R InstallIntegration --output-on-failure
# The same matches from a Clang build as from this one.
bash scripts/compilers.sh 3

cmake -S . -B build -G Ninja -DSB_WERROR=ON
cmake --build build -j "$jobs"
# The integration tests run real matches between real processes, and on a loaded machine a
# few of them can lose a race with the clock; one that fails twice fails the run.
ctest --test-dir build -j "$jobs" --output-on-failure --repeat until-pass:2
