#!/usr/bin/env bash
# velmo values against velmo-sim (NimboSensorUS, 19200 baud) across the pacing relay:
#   values_poll_vs_floor: at the shortest interval (--interval 1), the time from the first poll's request to the
#     last answer, against the floor counted on the relay: the wire time of every byte both ways, the device's
#     turnaround, and the pause after a command (20 ms) between two polls.
#   idle_cpu_percent_velmo_values: the whole process's CPU (percent of one core) while it polls at the
#     definition's interval (1 s), on the relay.
# Argument: the benchmark build folder.
set -euo pipefail
build="$1"
src="$(cd "$(dirname "$0")/../.." && pwd)"
velmo="$build/velmo"; [ -x "$velmo" ] || velmo="$build/src/cli/velmo"
sim="$build/velmo-sim"; [ -x "$sim" ] || sim="$build/src/sim/velmo-sim"
relay="$build/bench/tools/velmo_pacing_relay"
baud=19200
polls=100
pause_ms=20
work="$(mktemp -d /tmp/velmo-bench-values-XXXXXX)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$sim" --device "$src/data/Velmo_7.3100_NimboSensorUS_NHTFB.ini" --id 0 --baud "$baud" --pty "$work/sim" \
    > "$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -e "$work/sim" ] && break; sleep 0.1; done
"$relay" --report "$work/relay.txt" "$baud" "pty:$work/line" "dev:$work/sim" > "$work/relay.out" 2> /dev/null &
rpid=$!
pids+=($rpid)
for _ in $(seq 1 50); do grep -q READY "$work/relay.out" 2>/dev/null && break; sleep 0.1; done

values() {
    local port="$1"; shift
    "$velmo" values --defs "$src/data" --com "$port" --baud "$baud" --article 7.3100.00.000 "$@"
}
values "$work/line" --interval 1 --count "$polls" > /dev/null 2> "$work/values.err" || { cat "$work/values.err" >&2; exit 1; }
kill -TERM "$rpid"; wait "$rpid" 2>/dev/null || true
cat "$work/values.err" >&2
read -r _ out back _ < <(grep CROSSED "$work/relay.txt")
read -r _ turn_dev answers _ < <(grep TURNAROUND "$work/relay.txt")
read -r _ span < <(grep SPAN "$work/relay.txt")
python3 - "$out" "$back" "$turn_dev" "$answers" "$span" "$baud" "$polls" "$pause_ms" <<'PY'
import sys
out, back, turn, answers, span, baud, polls, pause = sys.argv[1:]
wire = (int(out) + int(back)) * 10.0 / int(baud)
floor = wire + float(turn) + (int(polls) - 1) * int(pause) / 1000.0
print("%s polls: %.3f s from the first request to the last answer; floor %.3f s = wire %.3f s + device "
      "turnaround %.3f s (%s answers) + %d x %s ms pause" % (polls, float(span), floor, wire, float(turn), answers,
                                                              int(polls) - 1, pause), file=sys.stderr)
print("BENCH values_poll_vs_floor %.3f goal <=1.05 floor wire + device turnaround (relay) + pause after a command"
      % (float(span) / floor))
PY

# Idle: polling once a second (the definition's interval), on a fresh relay.
"$relay" "$baud" "pty:$work/line2" "dev:$work/sim" > "$work/relay2.out" 2> /dev/null &
pids+=($!)
for _ in $(seq 1 50); do grep -q READY "$work/relay2.out" 2>/dev/null && break; sleep 0.1; done
"$velmo" values --defs "$src/data" --com "$work/line2" --baud "$baud" --article 7.3100.00.000 --count 100000 \
    > /dev/null 2>&1 &
vpid=$!
pids+=($vpid)
tck=$(getconf CLK_TCK)
sleep 3
cpu0=$(awk '{print $14 + $15}' "/proc/$vpid/stat"); t0=$(date +%s.%N)
sleep 20
cpu1=$(awk '{print $14 + $15}' "/proc/$vpid/stat"); t1=$(date +%s.%N)
python3 -c "
cpu = ($cpu1 - $cpu0) / $tck; wall = $t1 - $t0
import sys
print('velmo values polling once a second: %.2f s CPU in %.1f s' % (cpu, wall), file=sys.stderr)
print('BENCH idle_cpu_percent_velmo_values %.3f goal <0.5 floor none (whole process, polling once a second)' % (100 * cpu / wall))"
