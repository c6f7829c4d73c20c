#!/usr/bin/env bash
# Builds the packages from the build tree, unpacks one program package with the data package (dpkg -x) into a
# temporary root and runs the unpacked programs there. They must find their data under the unpacked share/ and
# write nothing below the root.
#
#   test-installed-package.sh BUILD_DIR SOURCE_DIR cli|gui
#
# cli: velmo and velmo-sim alone (no Qt is needed or loaded): velmo search and values against the unpacked
#      velmo-sim.
# gui: the desktop program under Xvfb to its first window, and opened on a logger configuration file as the
#      desktop entry opens it: the configuration window without a logger.
set -euo pipefail
BUILD="$1"
SRC="$2"
MODE="$3"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmo-package-XXXXXX")"
SIM_PID=""
cleanup() {
    [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
    [ -z "$SIM_PID" ] || wait "$SIM_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t DEBS < <("$SRC/scripts/package.sh" --no-build --out "$WORK/debs" "$BUILD")
deb_of() {
    local d
    for d in "${DEBS[@]}"; do
        case "$(basename "$d")" in "$1"_*_*.deb) echo "$d"; return ;; esac
    done
    fail "no package $1 among: ${DEBS[*]}"
}
DATA_DEB=$(deb_of velmo-device-utility-data)
case "$MODE" in
    cli) PROGRAM_DEB=$(deb_of velmo-device-utility-cli) ;;
    gui) PROGRAM_DEB=$(deb_of velmo-device-utility) ;;
    *) fail "mode $MODE" ;;
esac
[ "$(dpkg-deb -f "$DATA_DEB" Architecture)" = all ] || fail "the data package is not architecture-independent"
dpkg-deb -f "$PROGRAM_DEB" Depends | grep -q "velmo-device-utility-data (= " || fail "no Depends on the data package"

ROOT="$WORK/root"
mkdir -p "$ROOT"
dpkg -x "$DATA_DEB" "$ROOT"
dpkg -x "$PROGRAM_DEB" "$ROOT"
SHARE="$ROOT/usr/share/velmo-device-utility"
must_have() { for f in "$@"; do [ -e "$ROOT/$f" ] || fail "$f missing from the packages"; done; }
must_not_have() { for f in "$@"; do [ ! -e "$ROOT/$f" ] || fail "$f should not be in these packages"; done; }
must_have usr/share/velmo-device-utility/VelmoDeviceUtility.ENG \
    usr/share/velmo-device-utility/Velmo_2.1285_HygroThermoTransmitter.ini \
    usr/share/doc/velmo-device-utility-data/copyright

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$WORK"
# Everything below the root as it was unpacked; compared at the end.
snapshot() { find "$ROOT" -printf '%p %y %s %T@\n' | sort; }
snapshot > "$WORK/before"

if [ "$MODE" = cli ]; then
    must_have usr/bin/velmo usr/bin/velmo-sim usr/share/man/man1/velmo.1.gz usr/share/man/man1/velmo-sim.1.gz \
        usr/share/bash-completion/completions/velmo usr/share/doc/velmo-device-utility-cli/copyright \
        usr/share/doc/velmo-device-utility-cli/README.Debian
    must_not_have usr/bin/VelmoDeviceUtility usr/share/applications
    # Nothing of Qt: neither named by the programs nor among what the loader brings in.
    for p in velmo velmo-sim; do
        if readelf -d "$ROOT/usr/bin/$p" | grep NEEDED | grep -qi qt; then fail "$p needs Qt"; fi
        if ldd "$ROOT/usr/bin/$p" | grep -qi qt; then fail "$p loads Qt"; fi
    done
    dpkg-deb -f "$PROGRAM_DEB" Depends | grep -qi qt && fail "the command-line package depends on Qt"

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
    # A definition of the user's own, in the user's data folder, is read too: named like the shipped one, it
    # takes its place.
    mkdir -p "$XDG_DATA_HOME/velmo-device-utility"
    sed 's/^Name=Hygro-Thermogeber HTB/Name=Own transmitter/' "$SHARE/Velmo_2.1285_HygroThermoTransmitter.ini" \
        > "$XDG_DATA_HOME/velmo-device-utility/Velmo_2.1285_HygroThermoTransmitter.ini"
    out=$("$ROOT/usr/bin/velmo" search --com "$WORK/ttyHTB" --baud 9600 --ids 1-1) || fail "velmo search exit $?"
    grep -q '^Own transmitter$' <<<"$out" || fail "velmo search did not read the user's definition: $out"
else
    must_have usr/bin/VelmoDeviceUtility usr/share/man/man1/VelmoDeviceUtility.1.gz \
        usr/share/applications/com.example.velmodeviceutility.desktop \
        usr/share/metainfo/com.example.velmodeviceutility.metainfo.xml \
        usr/share/mime/packages/velmo-device-utility.xml \
        usr/share/icons/hicolor/256x256/apps/velmo-device-utility.png \
        usr/share/doc/velmo-device-utility/copyright
    must_not_have usr/bin/velmo usr/bin/velmo-sim
    # The desktop entry opens logger configuration files: its type is the one the MIME package registers, whose
    # glob takes the configuration file and its dated backups.
    DESKTOP="$ROOT/usr/share/applications/com.example.velmodeviceutility.desktop"
    grep -qx 'MimeType=application/x-velmo-kvr-config;' "$DESKTOP" || fail "no MimeType in the desktop entry"
    grep -qx 'Exec=VelmoDeviceUtility %f' "$DESKTOP" || fail "the desktop entry passes no file"
    command -v update-mime-database >/dev/null || fail "update-mime-database missing"
    mkdir -p "$WORK/mime/packages"
    cp "$ROOT/usr/share/mime/packages/velmo-device-utility.xml" "$WORK/mime/packages/"
    update-mime-database "$WORK/mime" >/dev/null 2>&1 || fail "the MIME package does not load"
    grep -qi ':application/x-velmo-kvr-config:KvrCfg\*\.ini$' "$WORK/mime/globs2" || fail "no glob KvrCfg*.ini"

    command -v xvfb-run >/dev/null || fail "xvfb-run missing"
    # Runs the program with the given arguments on a display of its own until a window whose title starts with
    # $1 is up; writes the window line to $2.
    run_gui_until_window() {
        local title="$1" out="$2" shot="$3"
        shift 3
        # A real X display: the test runs may have chosen the offscreen platform for every other GUI test.
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
            title="$1"; out="$2"; shot="$3"; shift 3
            "$@" > "$out.log" 2>&1 &
            pid=$!
            for _ in $(seq 1 150); do
                if xwininfo -root -tree 2>/dev/null | grep -q "\"$title"; then
                    sleep 1
                    import -window root "$shot" 2>/dev/null || true
                    xwininfo -root -tree | grep "\"$title" > "$out"
                    break
                fi
                kill -0 $pid 2>/dev/null || break
                sleep 0.1
            done
            kill $pid 2>/dev/null; wait $pid 2>/dev/null; true' _ "$title" "$out" "$shot" "$@"
    }
    # The examples of VelmoDeviceUtility(1), as written, in a folder with the configuration file they name: the
    # program alone shows the main window, with a configuration file (a double-click on it) the configuration
    # window without a logger.
    mkdir -p "$WORK/files"
    cp "$SRC/tests/data/kvr-small-config.txt" "$WORK/files/KvrCfg.ini"
    LC_ALL=C MANWIDTH=400 man -l "$ROOT/usr/share/man/man1/VelmoDeviceUtility.1.gz" 2>/dev/null | col -b \
        | awk '/^EXAMPLES/ { on = 1; next } on && /^[A-Z]/ { on = 0 } on && /^ +VelmoDeviceUtility/ { sub(/^ +/, ""); print }' \
        > "$WORK/gui-examples"
    [ "$(wc -l < "$WORK/gui-examples")" -ge 2 ] || fail "VelmoDeviceUtility(1) has too few examples"
    n=0
    while read -r program args; do
        n=$((n + 1))
        title="Velmo Device Utility"
        [ -z "$args" ] || title="Datalogger-KVR Konfiguration"
        # shellcheck disable=SC2086
        (cd "$WORK/files" && run_gui_until_window "$title" "$WORK/gui$n.txt" "$WORK/screenshot-installed-program-$n.png" \
            "$ROOT/usr/bin/$program" $args)
        [ -s "$WORK/gui$n.txt" ] || fail "'$program $args' showed no window \"$title\": $(cat "$WORK/gui$n.txt.log" 2>/dev/null)"
    done < "$WORK/gui-examples"
    # The screenshots stay beside the other tests' (in the build tree unless the run names a folder).
    cp "$WORK"/screenshot-*.png "${VELMO_SCREENSHOT_DIR:-$BUILD}/" 2>/dev/null || true
fi

snapshot > "$WORK/after"
diff -u "$WORK/before" "$WORK/after" >&2 || fail "the programs wrote below the unpacked root"
[ -d "$XDG_CONFIG_HOME/velmo-device-utility" ] || fail "no write folder under XDG_CONFIG_HOME"
echo "package: $(basename "$PROGRAM_DEB") with $(basename "$DATA_DEB") ran from the unpacked root"
