#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each one. Every benchmark prints its figures last as
#   BENCH <name> <value> goal <op><target>
# A benchmark is a folder below bench/ with a run.sh that gets the build folder as its argument.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_BENCH=ON -DVELMO_BUILD_GUI=ON \
    -DVELMO_BUILD_TESTS=OFF
cmake --build build-bench -j "$(nproc)"
status=0
for run in bench/*/run.sh; do
    [ -x "$run" ] || continue
    echo "== $run"
    "$run" "$PWD/build-bench" || { echo "benchmark $run failed" >&2; status=1; }
done
exit $status
