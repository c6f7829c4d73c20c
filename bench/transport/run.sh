#!/usr/bin/env bash
# Serial transport: throughput against cat/head on the same kind of socat pty pair, and WriteData latency.
set -euo pipefail
exec "$1/bench/transport/bench_serial_transport"
