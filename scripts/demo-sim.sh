#!/usr/bin/env bash
# Starts the simulated demo devices and writes a demo data folder whose VelmoDeviceUtility.ini maps COM1..COM4 to
# the simulator's ptys; stops every simulator it started when it ends.
#
#   scripts/demo-sim.sh [--sim PATH] [--dir FOLDER] [--tcp-port N] [-- COMMAND ARGS...]
#
# COM1  NIMBO SENSOR US NHTFB, id 00, 19200
# COM2  two Hygro-Thermogeber HTB on one RS-485 line, ids 01 and 02, 9600
# COM3  Datalogger-KVR, id 00, 9600
# COM4  Barometer BM-M (Modbus RTU only), slave 1, 19200
# TCP   127.0.0.1:<tcp-port> (default: a free port, printed at start): serial device server with the
#       ultrasonic wind sensor 2D, 9600
#
# With a COMMAND it runs the command (environment: VELMO_DEMO_DIR = the demo folder, VELMO_DEMO_TCP = host,port)
# and stops the simulator when it ends, returning its exit code; without one it waits until interrupted.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SIM="${VELMO_SIM:-}"
DIR=""
TCP_PORT=0
while [ $# -gt 0 ]; do
    case "$1" in
        --sim) SIM="$2"; shift 2 ;;
        --dir) DIR="$2"; shift 2 ;;
        --tcp-port) TCP_PORT="$2"; shift 2 ;;
        --) shift; break ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        *) echo "demo-sim: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$SIM" ]; then
    for c in "$ROOT/build/velmo-sim" "$ROOT/build/src/sim/velmo-sim" "$ROOT/build-sim/velmo-sim"; do
        if [ -x "$c" ]; then SIM="$c"; break; fi
    done
fi
if [ -z "$SIM" ] || [ ! -x "$SIM" ]; then
    echo "demo-sim: velmo-sim not found (build it, or pass --sim PATH)" >&2
    exit 1
fi
if [ -z "$DIR" ]; then
    DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmo-demo-XXXXXX")"
fi
mkdir -p "$DIR"
DIR="$(cd "$DIR" && pwd)"

# The product data: definition files, pictures, manuals.
find "$ROOT/data" -maxdepth 1 -type f ! -name README.md -exec cp -f {} "$DIR/" \;
DATA="$ROOT/data"

# Program options: the four COM numbers on the simulator's ptys (CR LF, as the program writes its settings).
{
    printf '[Serial Ports]\r\n'
    for n in 1 2 3 4; do printf 'COM%d=%s/ttyCOM%d\r\n' "$n" "$DIR" "$n"; done
} > "$DIR/VelmoDeviceUtility.ini"

STATUS="$DIR/velmo-sim.status"
LOG="$DIR/velmo-sim.log"
"$SIM" --status json \
    --device "$DATA/Velmo_7.3100_NimboSensorUS_NHTFB.ini" --id 0 --baud 19200 --pty "$DIR/ttyCOM1" --auto-restart \
        --image "$DIR/received-firmware-COM1.img" \
    --device "$DATA/Velmo_2.1285_HygroThermoTransmitter.ini" --id 1 --baud 9600 --pty "$DIR/ttyCOM2" --bus rs485 \
    --device "$DATA/Velmo_2.1285_HygroThermoTransmitter.ini" --id 2 --baud 9600 --bus rs485 \
    --device "$DATA/Velmo_8.4452_Datalogger-KVR.ini" --id 0 --baud 9600 --pty "$DIR/ttyCOM3" \
    --device "$DATA/Velmo_3.1172_BarometerModbus.ini" --id 1 --baud 19200 --pty "$DIR/ttyCOM4" \
    --device "$DATA/Velmo_7.6640_UltrasonicWind2D.ini" --id 0 --baud 9600 --tcp "$TCP_PORT" \
    > "$STATUS" 2> "$LOG" &
SIM_PID=$!

cleanup() {
    if kill -0 "$SIM_PID" 2>/dev/null; then
        kill -TERM "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq 1 100); do
    if [ -s "$STATUS" ]; then break; fi
    if ! kill -0 "$SIM_PID" 2>/dev/null; then
        echo "demo-sim: velmo-sim did not start:" >&2
        cat "$LOG" >&2
        exit 1
    fi
    sleep 0.05
done
# The port the device server listens on (the simulator picks a free one for port 0).
TCP_PORT=$(sed -n 's/.*"tcp":\([0-9][0-9]*\).*/\1/p' "$STATUS" | head -n 1)
if [ -z "$TCP_PORT" ]; then
    echo "demo-sim: the simulator reported no TCP port: $(head -n 1 "$STATUS")" >&2
    exit 1
fi
echo "demo-sim: demo data folder $DIR"
echo "demo-sim: COM1..COM4 = $DIR/ttyCOM1..4, device server 127.0.0.1,$TCP_PORT"
echo "demo-sim: status $(head -n 1 "$STATUS")"

export VELMO_DEMO_DIR="$DIR"
export VELMO_DEMO_TCP="127.0.0.1,$TCP_PORT"
if [ $# -gt 0 ]; then
    set +e
    "$@"
    rc=$?
    set -e
    exit $rc
fi
echo "demo-sim: running; press Ctrl-C to stop"
wait "$SIM_PID"
