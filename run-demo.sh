#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated demo devices and runs the program against them:
# the desktop program when a display is there, otherwise a search with velmo over the demo ports and the
# demo device server. Every simulator started here is stopped when the program ends.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

demo_program() {
    local dir="$VELMO_DEMO_DIR"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/VelmoDeviceUtility ]; then
        # The program finds its data beside itself: run a copy from the demo folder.
        cp -f build/VelmoDeviceUtility "$dir/"
        cp -f build/VelmoDeviceUtility.* "$dir/" 2>/dev/null || true
        "$dir/VelmoDeviceUtility"
        return
    fi
    echo
    echo "== velmo search over COM1..COM4 at 9600 and 19200 baud"
    build/velmo search --defs "$dir" --com COM1,COM2,COM3,COM4 --baud 9600,19200 --ids 0-2 || true
    echo "== velmo search on the device server $VELMO_DEMO_TCP"
    build/velmo search --defs "$dir" --tcp "$VELMO_DEMO_TCP" || true
    echo "== velmo values of the NimboSensorUS on COM1"
    build/velmo values --defs "$dir" --com COM1 --baud 19200 --article 7.3100.00.000 --count 3 || true
}
export -f demo_program

exec scripts/demo-sim.sh --sim build/velmo-sim -- bash -c demo_program
