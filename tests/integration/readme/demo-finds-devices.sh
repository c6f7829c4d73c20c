#!/usr/bin/env bash
# ./run-demo.sh on the build tree as it is, without a display: its searches must find every demo device and its
# values run must print values, whoever runs it (the run as a normal user repeats this).
#
#   demo-finds-devices.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD="$(realpath "$1")"
SRC="$(realpath "$2")"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SRC/run-demo.sh" --no-build --build-dir "$BUILD" 2>&1) || {
    echo "FAIL: run-demo.sh exit $?" >&2
    echo "$out" >&2
    exit 1
}
status=0
for name in "NIMBO SENSOR US NHTFB" "Hygro-Thermogeber HTB" "Datalogger-KVR" "Barometer BM-M" "Ultraschall-Windsensor 2D"; do
    grep -q "^$name\$" <<<"$out" || { echo "FAIL: the demo did not find $name" >&2; status=1; }
done
[ "$(grep -c '^ID         : 0[12]$' <<<"$out")" -ge 2 ] || { echo "FAIL: not both transmitters on COM2" >&2; status=1; }
[ "$(grep -c 'Lufttemperatur=' <<<"$out")" -eq 3 ] || { echo "FAIL: no three value lines" >&2; status=1; }
[ $status -eq 0 ] || echo "$out" >&2
exit $status
