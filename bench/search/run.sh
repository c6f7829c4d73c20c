#!/usr/bin/env bash
# Search time against the time-out bound, 16 ports against one, and the idle CPU of an open reader thread.
set -euo pipefail
"$1/bench/search/bench_search"
