#!/bin/bash
# Soak of `velmo values` against velmo-sim under each fault mode: RSS and CPU of velmo sampled over time.
# Usage: bench/soak_values.sh BUILD_DIR SECONDS [SAMPLE_SECONDS]
# Prints one "SOAK <fault> t=<s> rss_kb=<kb> cpu_s=<s>" line per sample and per fault a closing
# "BENCH soak_rss_growth_kb_<fault> <kb> goal <=1024" line. All fault modes run at the same time, on own ptys.
set -u
BUILD=${1:?build dir}
SECS=${2:-60}
STEP=${3:-10}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEF=$ROOT/data/Velmo_7.3100_NimboSensorUS_NHTFB.ini
TMP=$(mktemp -d /tmp/velmo-soak-XXXXXX)
TCK=$(getconf CLK_TCK)
FAULTS=("none" "drop=3" "corrupt=4" "delay=300" "chunk=4:20" "disconnect=4000" "drop=5,corrupt=7:3,chunk=8:5")
pids=()
run_one() {
    local name=$1 fault=$2 dir=$TMP/$1
    mkdir -p "$dir"
    local simargs=(--device "$DEF" --id 0 --baud 19200 --pty "$dir/tty")
    [ "$fault" != none ] && simargs+=(--faults "$fault")
    "$BUILD/velmo-sim" "${simargs[@]}" > "$dir/sim.out" 2>&1 &
    local sim=$!
    sleep 1
    "$BUILD/velmo" values --defs "$ROOT/data" --com "$dir/tty" --baud 19200 --article 7.3100.00.000 \
        --count 100000000 > "$dir/values.out" 2> "$dir/values.err" &
    local v=$!
    local first=""
    for ((t = 0; t <= SECS; t += STEP)); do
        if [ -r /proc/$v/status ]; then
            local rss cpu
            rss=$(awk '/VmRSS/ {print $2}' /proc/$v/status)
            cpu=$(awk -v tck="$TCK" '{printf "%.2f", ($14 + $15) / tck}' /proc/$v/stat)
            # The first sample is taken while velmo still starts up: growth counts from the second.
            [ -z "$first" ] && [ "$t" -gt 0 ] && first=$rss
            echo "SOAK $fault t=$t rss_kb=$rss cpu_s=$cpu"
            last=$rss
        else
            wait $v; echo "SOAK $fault t=$t ended exit=$? polls=$(wc -l < "$dir/values.out") ($(tail -1 "$dir/values.err"))"
            break
        fi
        sleep "$STEP"
    done
    kill $v 2> /dev/null; wait $v 2> /dev/null
    kill $sim 2> /dev/null; wait $sim 2> /dev/null
    echo "SOAK $fault polls=$(wc -l < "$dir/values.out") invalid_lines=$(grep -c INVALID "$dir/values.out")"
    [ -n "$first" ] && echo "BENCH soak_rss_growth_kb_${name} $((${last:-$first} - first)) goal <=1024"
}
i=0
for f in "${FAULTS[@]}"; do
    run_one "f$i" "$f" > "$TMP/f$i.log" &
    pids+=($!)
    i=$((i + 1))
done
wait "${pids[@]}"
cat "$TMP"/f*.log
rm -rf "$TMP"
