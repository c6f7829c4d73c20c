#!/usr/bin/env bash
# Search time against the bound of the probes that crossed the line (silent port; id range against two simulated
# devices), and 16 ports against one.
set -euo pipefail
VELMO_SIM="$1/velmo-sim" VELMO_DATA="$(cd "$(dirname "$0")/../.." && pwd)/data" "$1/bench/search/bench_search"
