#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each one. Every benchmark prints its figures last as
#   BENCH <name> <value> goal <op><target> floor|peer <what it is measured against>
# A benchmark is a folder below bench/ with a run.sh that gets the build folder as its argument.
set -euo pipefail
start=$SECONDS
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

# One table of every figure: value, goal, met or missed, and the floor or peer it is measured against (the words a
# BENCH line carries after its goal). Benchmarks are no tests: the exit code stays 0 for a missed goal.
echo "== summary ($(uptime | sed 's/.*load average/load average/'))"
awk 'BEGIN { printf "%-40s %10s %9s %-7s %s\n", "figure", "value", "goal", "result", "floor or peer" }
     $1 == "BENCH" && $4 == "goal" {
        value = $3 + 0; goal = $5; op = goal; sub(/[0-9.eE+-]+$/, "", op); target = substr(goal, length(op) + 1) + 0
        ok = (op == "<=" && value <= target) || (op == "<" && value < target) ||
             (op == ">=" && value >= target) || (op == ">" && value > target)
        against = ""
        for (i = 6; i <= NF; ++i) against = against (i > 6 ? " " : "") $i
        n++
        if (!ok) missed++
        printf "%-40s %10s %9s %-7s %s\n", $2, $3, goal, ok ? "met" : "MISSED", against
     }
     END { printf "%d figures, %d missed their goal\n", n, missed + 0 }' "$results"
echo "run took $((SECONDS - start)) s"
exit $status
