#!/usr/bin/env bash
# Serial transport: CPU per byte on a full 115200 baud line (the pacing relay), and WriteData latency.
set -euo pipefail
VELMO_PACING_RELAY="$1/bench/tools/velmo_pacing_relay" exec "$1/bench/transport/bench_serial_transport"
