#!/usr/bin/env bash
# Runs every interpreter benchmark (one program per Bench*.cpp here); each prints its BENCH lines last.
# Argument: the benchmark build folder.
set -euo pipefail
build="$1"
export VELMO_PACING_RELAY="$build/bench/tools/velmo_pacing_relay"
status=0
for src in "$(dirname "$0")"/Bench*.cpp; do
    b="$build/bench/interpreter/bench_$(basename "$src" .cpp)"
    "$b" || { echo "$b failed" >&2; status=1; }
done
exit $status
