#!/usr/bin/env bash
# Builds the package from the build tree, unpacks it with dpkg -x into a temporary root and runs the unpacked
# programs: velmo search and values against the unpacked velmo-sim, the desktop program under Xvfb to its first
# window. They must find their data under the unpacked share/ and write nothing below the root.
#
#   test-installed-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD="$1"
SRC="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmo-package-XXXXXX")"
SIM_PID=""
cleanup() {
    [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
    [ -z "$SIM_PID" ] || wait "$SIM_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -w "$BUILD" ]; then
    DEB=$("$SRC/scripts/package.sh" --no-build "$BUILD" | tail -n 1)
else
    # A user who may only read the build tree (the run as a normal user) cannot pack it (cpack writes into it):
    # it runs the package the tree's owner packed, provided that is not older than the programs.
    DEB=$(ls "$BUILD"/package/velmo-device-utility_*.deb 2>/dev/null | head -n 1)
    [ -n "$DEB" ] || fail "the build tree is read-only and holds no package: pack it first as its owner"
    for p in velmo velmo-sim VelmoDeviceUtility; do
        [ ! "$BUILD/$p" -nt "$DEB" ] || fail "$DEB is older than $BUILD/$p: pack it again as the tree's owner"
    done
fi
[ -f "$DEB" ] || fail "no package built"
case "$(basename "$DEB")" in velmo-device-utility_*_*.deb) ;; *) fail "package name $(basename "$DEB")" ;; esac

ROOT="$WORK/root"
mkdir -p "$ROOT"
dpkg -x "$DEB" "$ROOT"
SHARE="$ROOT/usr/share/velmo-device-utility"
for f in usr/bin/velmo usr/bin/velmo-sim usr/bin/VelmoDeviceUtility usr/share/man/man1/velmo.1.gz \
         usr/share/applications/com.example.velmodeviceutility.desktop \
         usr/share/metainfo/com.example.velmodeviceutility.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/velmo-device-utility.png \
         usr/share/bash-completion/completions/velmo usr/share/velmo-device-utility/VelmoDeviceUtility.ENG \
         usr/share/velmo-device-utility/Velmo_2.1285_HygroThermoTransmitter.ini; do
    [ -e "$ROOT/$f" ] || fail "$f missing from the package"
done

# Everything below the root as it was unpacked; compared at the end.
snapshot() { find "$ROOT" -printf '%p %y %s %T@\n' | sort; }
snapshot > "$WORK/before"

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$WORK"

"$ROOT/usr/bin/velmo-sim" --status text --device "$SHARE/Velmo_2.1285_HygroThermoTransmitter.ini" --id 1 \
    --baud 9600 --pty "$WORK/ttyHTB" > "$WORK/sim.status" 2> "$WORK/sim.log" &
SIM_PID=$!
for _ in $(seq 1 100); do [ -e "$WORK/ttyHTB" ] && break; sleep 0.05; done
[ -e "$WORK/ttyHTB" ] || fail "velmo-sim did not start: $(cat "$WORK/sim.log")"

# The search names the device by its definition, which the unpacked velmo found under share/.
out=$("$ROOT/usr/bin/velmo" search --com "$WORK/ttyHTB" --baud 9600 --ids 1-1) || fail "velmo search exit $?"
grep -q '^Hygro-Thermogeber HTB$' <<<"$out" || fail "velmo search did not name the device: $out"
vals=$("$ROOT/usr/bin/velmo" values --com "$WORK/ttyHTB" --baud 9600 --id 01 --article 2.1285.00.000 --count 2) \
    || fail "velmo values exit $?"
[ "$(grep -c 'Lufttemperatur=' <<<"$vals")" -eq 2 ] || fail "velmo values: $vals"

# The desktop program to its first window, on a display of its own.
command -v xvfb-run >/dev/null || fail "xvfb-run missing"
GUI_OUT="$WORK/gui.txt"
# A real X display: the test runs may have chosen the offscreen platform for every other GUI test.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" > "$2.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"Velmo Device Utility"; then
            sleep 1
            import -window root "$3" 2>/dev/null || true
            xwininfo -root -tree | grep "\"Velmo Device Utility" > "$2"
            break
        fi
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill $pid 2>/dev/null; wait $pid 2>/dev/null; true' _ "$ROOT/usr/bin/VelmoDeviceUtility" "$GUI_OUT" \
    "${VELMO_SCREENSHOT_DIR:-$BUILD}/screenshot-installed-program.png"
[ -s "$GUI_OUT" ] || fail "the desktop program showed no window: $(cat "$GUI_OUT.log" 2>/dev/null)"

snapshot > "$WORK/after"
diff -u "$WORK/before" "$WORK/after" >&2 || fail "the programs wrote below the unpacked root"
[ -d "$XDG_CONFIG_HOME/velmo-device-utility" ] || fail "no write folder under XDG_CONFIG_HOME"
echo "package: $(basename "$DEB") installed programs ran from the unpacked root"
