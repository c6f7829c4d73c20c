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
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for run in bench/*/run.sh; do
    [ -x "$run" ] || continue
    echo "== $run"
    "$run" "$PWD/build-bench" | tee -a "$results" || { echo "benchmark $run failed" >&2; status=1; }
done

# One line per figure that misses its goal (benchmarks are no tests: the exit code stays 0 for that).
echo "== summary"
awk '$1 == "BENCH" && $4 == "goal" {
        value = $3 + 0; goal = $5; op = goal; sub(/[0-9.eE+-]+$/, "", op); target = substr(goal, length(op) + 1) + 0
        ok = (op == "<=" && value <= target) || (op == "<" && value < target) ||
             (op == ">=" && value >= target) || (op == ">" && value > target)
        n++
        if (!ok) { missed++; printf "MISSED %s %s goal %s\n", $2, $3, goal }
     }
     END { printf "%d figures, %d missed their goal\n", n, missed + 0 }' "$results"
exit $status
