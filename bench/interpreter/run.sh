#!/usr/bin/env bash
# Runs every interpreter benchmark; each prints its BENCH lines last. Argument: the benchmark build folder.
set -euo pipefail
build="$1"
export VELMO_PACING_RELAY="$build/bench/tools/velmo_pacing_relay"
status=0
for b in "$build"/bench/interpreter/bench_*; do
    [ -x "$b" ] || continue
    "$b" || { echo "$b failed" >&2; status=1; }
done
exit $status
