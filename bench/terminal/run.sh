#!/usr/bin/env bash
# The terminal window: event-loop stalls under a flood of traffic lines, and the latency of a typed command against
# the line's floor. Argument: the benchmark build folder.
set -euo pipefail
build="$1"
if [ ! -x "$build/bench/terminal/bench_terminal" ]; then
    echo "bench_terminal was not built (the desktop program is off)" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export VELMO_PACING_RELAY="$build/bench/tools/velmo_pacing_relay"
export VELMO_SIM="$build/velmo-sim"
[ -x "$VELMO_SIM" ] || VELMO_SIM="$build/src/sim/velmo-sim"
"$build/bench/terminal/bench_terminal"
"$(dirname "$0")/firmware.sh" "$build"
