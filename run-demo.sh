#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated demo devices and runs the program against them:
# the desktop program when a display is there, otherwise a search with velmo over the demo ports and the
# demo device server. Every simulator started here is stopped when the program ends.
#
#   ./run-demo.sh [--build-dir DIR] [--no-build]
#
# --no-build runs the programs of the build tree as they are (a user who may only read the tree can run the demo).
set -euo pipefail
cd "$(dirname "$0")"
BUILD=build
BUILD_FIRST=1
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) BUILD="$2"; shift 2 ;;
        --no-build) BUILD_FIRST=0; shift ;;
        *) echo "run-demo: unknown argument $1" >&2; exit 2 ;;
    esac
done
BUILD="$(cd "$(dirname "$BUILD")" && pwd)/$(basename "$BUILD")"
export VELMO_DEMO_BUILD="$BUILD"

if [ $BUILD_FIRST -eq 1 ]; then
    ./scripts/install-deps.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD" -j "$(nproc)"
fi

# The demo runs on ptys of its own; a real adapter needs the group that owns it. Say so before the demo starts.
if [ "$(id -u)" -ne 0 ]; then
    denied=$("$BUILD/velmo" ports 2>/dev/null | grep 'no access: ' || true)
    if [ -n "$denied" ]; then
        echo "== serial ports on this machine that you may not open yet (the demo does not need them):"
        echo "$denied"
    fi
fi

demo_program() {
    local dir="$VELMO_DEMO_DIR" build="$VELMO_DEMO_BUILD"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/VelmoDeviceUtility" ]; then
        # The program finds its data beside itself: run a copy from the demo folder.
        cp -f "$build/VelmoDeviceUtility" "$dir/"
        cp -f "$build"/VelmoDeviceUtility.* "$dir/" 2>/dev/null || true
        "$dir/VelmoDeviceUtility"
        return
    fi
    echo
    echo "== velmo search over COM1..COM4 at 9600 and 19200 baud"
    "$build/velmo" search --defs "$dir" --com COM1,COM2,COM3,COM4 --baud 9600,19200 --ids 0-2 || true
    echo "== velmo search on the device server $VELMO_DEMO_TCP"
    "$build/velmo" search --defs "$dir" --tcp "$VELMO_DEMO_TCP" || true
    echo "== velmo values of the NimboSensorUS on COM1"
    "$build/velmo" values --defs "$dir" --com COM1 --baud 19200 --article 7.3100.00.000 --count 3 || true
    echo "== velmo report of the NimboSensorUS on COM1 and of the logger on COM3 (open the .html in a browser)"
    "$build/velmo" report --defs "$dir" --com COM1 --baud 19200 || true
    "$build/velmo" report --defs "$dir" --com COM3 --baud 9600 --logger || true
}
export -f demo_program

exec scripts/demo-sim.sh --sim "$BUILD/velmo-sim" -- bash -c demo_program
