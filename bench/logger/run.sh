#!/usr/bin/env bash
# velmo logger read-config and write-config across the pacing relay at 9600 baud, the simulated logger holding a
# configuration of CHANNELS channels (default 10, so that bench/run-all.sh stays short; the configuration travels
# in packets of one size, so the ratios do not depend on it). Each transfer against its floor: the wire time of
# the bytes that crossed the line (both directions, 10 bits a byte) plus, per command, the multi-line wait (100 ms)
# and the pause after a command (20 ms); and against the wire time alone, with a fixed goal: what those waits add
# to a packet's wire time (read about 1.9, write about 1.65) and 5 %. Median of RUNS runs (default 1).
# Then the configuration window's safe write against its plain write (bench_safe_write). Argument: the benchmark
# build folder.
set -euo pipefail
build="$1"
runs="${RUNS:-1}"
channels="${CHANNELS:-10}"
src="$(cd "$(dirname "$0")/../.." && pwd)"
velmo="$build/velmo"; [ -x "$velmo" ] || velmo="$build/src/cli/velmo"
sim="$build/velmo-sim"; [ -x "$sim" ] || sim="$build/src/sim/velmo-sim"
relay="$build/bench/tools/velmo_pacing_relay"
baud=9600
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/defs"
cp "$src/data/Velmo_8.4452_Datalogger-KVR.ini" "$work/defs/"
# The small test configuration's first channel repeated under its own names.
python3 - "$src/tests/data/kvr-small-config.txt" "$work/cfg.txt" "$channels" <<'PY'
import sys
text = open(sys.argv[1], 'rb').read().decode('latin1').split('\r\n')
sections, cur = [], None
for l in text:
    if l.startswith('['):
        cur = [l]; sections.append(cur)
    elif cur is not None and l:
        cur.append(l)
devs = [s for s in sections if s[0].startswith('[Device')]
ch = next(s for s in sections if s[0] == '[Channel0]')
gen = next(s for s in sections if s[0] == '[GenSett]')
out = [l for s in devs for l in s]
for n in range(int(sys.argv[3])):
    out.append('[Channel%d]' % n)
    for l in ch[1:]:
        if l.startswith('Name_ger='): l = 'Name_ger=Kanal %d' % n
        if l.startswith('Name_eng='): l = 'Name_eng=Channel %d' % n
        out.append(l)
out += gen
open(sys.argv[2], 'wb').write(('\r\n'.join(out) + '\r\n').encode('latin1'))
PY
# The file to write differs from what the logger holds in one field.
sed 's/^StName=.*/StName=BENCH/' "$work/cfg.txt" > "$work/cfg-new.txt"

"$sim" --device "$work/defs/Velmo_8.4452_Datalogger-KVR.ini" --id 0 --baud "$baud" --pty "$work/sim" \
    --config "$work/cfg.txt" > "$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -e "$work/sim" ] && break; sleep 0.1; done

# One transfer through a fresh relay; prints "<seconds> <floor seconds> <wire seconds>".
measure() {
    rm -f "$work/relay.err"
    "$relay" "$baud" "pty:$work/line" "dev:$work/sim" > "$work/relay.out" 2> "$work/relay.err" &
    local rpid=$!
    for _ in $(seq 1 50); do grep -q READY "$work/relay.out" 2>/dev/null && break; sleep 0.1; done
    local t0 t1
    t0=$(date +%s.%N)
    "$velmo" logger --defs "$work/defs" --com "$work/line" --baud "$baud" "$@" > /dev/null 2> "$work/velmo.err" ||
        { cat "$work/velmo.err" >&2; kill "$rpid"; return 1; }
    t1=$(date +%s.%N)
    kill -TERM "$rpid"; wait "$rpid" 2>/dev/null || true
    read -r _ out back crs _ < <(grep CROSSED "$work/relay.err")
    python3 -c "
t=$t1-$t0; wire=($out+$back)*10.0/$baud; floor=wire+$crs*(0.100+0.020)
print('%.3f %.3f %.3f' % (t, floor, wire))"
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The goal against the wire time is what the floor allows: 1.05 x (floor / wire) of the same transfer.
bench() {
    local name="$1"; shift
    local wire_goal="$1"; shift
    : > "$work/floor.txt"; : > "$work/wire.txt"
    for _ in $(seq 1 "$runs"); do
        read -r t floor wire < <(measure "$@")
        echo "  $name ($channels channels): ${t}s, floor ${floor}s, wire ${wire}s" >&2
        python3 -c "print($t/$floor)" >> "$work/floor.txt"
        python3 -c "print($t/$wire)" >> "$work/wire.txt"
    done
    printf 'BENCH %s_vs_floor %.3f goal <=1.05 floor wire + 100 ms multi-line wait + 20 ms pause a command\n' \
        "$name" "$(median < "$work/floor.txt")"
    printf 'BENCH %s_vs_wire %.3f goal <=%s floor wire time of the bytes that crossed\n' "$name" \
        "$(median < "$work/wire.txt")" "$wire_goal"
}

bench logger_read_config 2.0 read-config
bench logger_write_config 1.75 write-config --yes "$work/cfg-new.txt"

# The configuration window's safe write against its plain write (its own simulator and relay).
VELMO_SIM="$sim" VELMO_PACING_RELAY="$relay" "$build/bench/logger/bench_safe_write" "$work/cfg.txt"
