#!/usr/bin/env bash
# firmware_update_vs_floor: velmo firmware end to end (key, fast boot off, restart pause, transfer, reset pause,
# key, fast boot on) across the pacing relay at 9600 baud against a simulated ultrasonic wind sensor, whose boot
# loader shares the normal rate. The floor of the same run: the pauses the sequence specifies (0.5 s between two
# queued commands, twice; the restart pause of 2 s; the pause of 2 s before the reset commands), the wire time of
# every byte that crossed (10 bits a byte) and the device's answer times, both counted on the relay. Median of
# RUNS runs (default 3). Argument: the benchmark build folder.
set -euo pipefail
build="$1"
runs="${RUNS:-3}"
src="$(cd "$(dirname "$0")/../.." && pwd)"
velmo="$build/velmo"; [ -x "$velmo" ] || velmo="$build/src/cli/velmo"
sim="$build/velmo-sim"; [ -x "$sim" ] || sim="$build/src/sim/velmo-sim"
relay="$build/bench/tools/velmo_pacing_relay"
baud=9600
pauses=5.0
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

head -c 16384 /dev/urandom > "$work/fw.USW"

# One update through a fresh simulator and relay; prints "<seconds> <floor seconds>".
measure() {
    rm -f "$work/sim" "$work/line" "$work/got.img"
    "$sim" --device "$src/data/Velmo_7.6640_UltrasonicWind2D.ini" --id 3 --baud "$baud" --pty "$work/sim" \
        --image "$work/got.img" --auto-restart > "$work/sim.out" 2>&1 &
    local spid=$!
    for _ in $(seq 1 50); do [ -e "$work/sim" ] && break; sleep 0.1; done
    "$relay" "$baud" "pty:$work/line" "dev:$work/sim" > "$work/relay.out" 2> "$work/relay.err" &
    local rpid=$!
    for _ in $(seq 1 50); do grep -q READY "$work/relay.out" 2>/dev/null && break; sleep 0.1; done
    local t0 t1
    t0=$(date +%s.%N)
    "$velmo" firmware --defs "$src/data" --com "$work/line" --baud "$baud" --id 03 --article 7.6640.00.000 \
        --file "$work/fw.USW" --yes > /dev/null 2> "$work/velmo.err" ||
        { cat "$work/velmo.err" >&2; kill "$rpid" "$spid"; return 1; }
    t1=$(date +%s.%N)
    kill -TERM "$rpid"; wait "$rpid" 2>/dev/null || true
    kill -TERM "$spid"; wait "$spid" 2>/dev/null || true
    cmp -n 16384 "$work/fw.USW" "$work/got.img" >&2 || { echo "the image did not arrive whole" >&2; return 1; }
    read -r _ out back _ _ < <(grep CROSSED "$work/relay.err")
    read -r _ turn answers _ < <(grep TURNAROUND "$work/relay.err")
    python3 -c "
t=$t1-$t0; wire=($out+$back)*10.0/$baud; floor=$pauses+wire+$turn
import sys; print('  update %.3f s, floor %.3f s (pauses $pauses s, wire %.3f s, %d answers in %.3f s)' % (t, floor, wire, $answers, $turn), file=sys.stderr)
print('%.3f %.3f' % (t, floor))"
}

: > "$work/ratios.txt"
for _ in $(seq 1 "$runs"); do
    read -r t floor < <(measure)
    python3 -c "print($t/$floor)" >> "$work/ratios.txt"
done
ratio=$(sort -g "$work/ratios.txt" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
printf 'BENCH firmware_update_vs_floor %.3f goal <=1.03 floor pauses + wire + device answer times (relay)\n' "$ratio"
