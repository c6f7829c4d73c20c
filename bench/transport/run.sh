#!/usr/bin/env bash
# Serial transport: throughput against a plain read/write loop on the same kind of socat pty pair, and WriteData
# latency.
set -euo pipefail
exec "$1/bench/transport/bench_serial_transport"
