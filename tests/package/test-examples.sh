#!/usr/bin/env bash
# As an installed user would: the command-line package unpacked, velmo-sim --demo started from it, and every
# example of the README and of the manual pages run as written against the demo, each to exit status 0. Before
# that, the demo's port map: a program options file of the user's own is not changed without --yes, and every
# file the demo wrote is given back (or removed) when it stops on Ctrl+C, with its ptys.
#
#   test-examples.sh BUILD_DIR SOURCE_DIR
#
# The one liberty taken with the examples: /usr/share/velmo-device-utility, where the packages install, is the
# unpacked root's.
set -euo pipefail
BUILD="$1"
SRC="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmo-examples-XXXXXX")"
SIM_PID=""
stop_sim() {
    if [ -n "$SIM_PID" ]; then
        kill -INT "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
        SIM_PID=""
    fi
}
trap 'stop_sim; rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t DEBS < <("$SRC/scripts/package.sh" --no-build --out "$WORK/debs" "$BUILD")
ROOT="$WORK/root"
mkdir -p "$ROOT"
for d in "${DEBS[@]}"; do
    case "$(basename "$d")" in velmo-device-utility-cli_*|velmo-device-utility-data_*) dpkg -x "$d" "$ROOT" ;; esac
done
[ -x "$ROOT/usr/bin/velmo-sim" ] || die "no velmo-sim in the command-line package"
SHARE="$ROOT/usr/share/velmo-device-utility"
export PATH="$ROOT/usr/bin:$PATH"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
DEMO_DIR="$XDG_RUNTIME_DIR/velmo-demo"
OPTIONS="$XDG_CONFIG_HOME/velmo-device-utility/VelmoDeviceUtility.ini"

# Starts velmo-sim with the given arguments in the background and waits until it is ready: the demo once it has
# said what to try, other runs once their status line is out.
start_sim() {
    local out="$WORK/sim-$RANDOM.out"
    velmo-sim "$@" < /dev/null > "$out" 2>&1 &
    SIM_PID=$!
    SIM_OUT="$out"
    local ready='.'
    case " $* " in *" --demo "*) ready='^try:' ;; esac
    for _ in $(seq 1 200); do
        grep -q "$ready" "$out" 2>/dev/null && return 0
        kill -0 "$SIM_PID" 2>/dev/null || break
        sleep 0.05
    done
    die "velmo-sim $* did not start: $(cat "$out")"
}

# The demo's port map.
mkdir -p "$(dirname "$OPTIONS")"
printf '[Serial Ports]\r\nCOM1=/dev/ttyUSB7\r\n[KVR]\r\nAccess Command=LQ0904\r\n' > "$OPTIONS"
cp "$OPTIONS" "$WORK/own.ini"
start_sim --demo
grep -q '^port map: not written' "$SIM_OUT" || fail "the demo did not say that it left the user's map: $(cat "$SIM_OUT")"
grep -q "COM1=$DEMO_DIR/ttyCOM1" "$SIM_OUT" || fail "the demo did not print the map lines"
cmp -s "$OPTIONS" "$WORK/own.ini" || fail "the demo changed the user's program options without asking"
for n in 1 2 3 4; do [ -e "$DEMO_DIR/ttyCOM$n" ] || fail "no pty COM$n"; done
velmo search --com "$DEMO_DIR/ttyCOM3" --baud 9600 > /dev/null || fail "the demo logger does not answer on its path"
stop_sim
cmp -s "$OPTIONS" "$WORK/own.ini" || fail "the user's program options differ after the demo"
for n in 1 2 3 4; do [ ! -e "$DEMO_DIR/ttyCOM$n" ] || fail "pty COM$n left behind"; done

start_sim --demo --yes
grep -q "^COM1=$DEMO_DIR/ttyCOM1" "$OPTIONS" || fail "--yes did not write the map: $(cat "$SIM_OUT")"
grep -q '^Access Command=LQ0904' "$OPTIONS" || fail "the demo lost the user's other options"
stop_sim
cmp -s "$OPTIONS" "$WORK/own.ini" || fail "the user's program options were not given back: $(cat "$OPTIONS")"

rm -f "$OPTIONS"

# Runs one example in the examples folder; velmo-sim lines start (or stop and restart) the simulator.
run_example() {
    local line="$1" where="$2"
    line=${line//\/usr\/share\/velmo-device-utility/$SHARE}
    case "$line" in
        velmo-sim*)
            stop_sim
            # shellcheck disable=SC2086
            eval "start_sim ${line#velmo-sim }"
            return ;;
    esac
    local rc=0
    local t0=$SECONDS
    timeout 180 bash -c "$line" < /dev/null > "$WORK/example.out" 2>&1 || rc=$?
    [ $((SECONDS - t0)) -lt 30 ] || echo "note: $where: '$line' took $((SECONDS - t0)) s" >&2
    if [ $rc -ne 0 ]; then
        fail "$where: '$line' exited $rc: $(tail -n 20 "$WORK/example.out")"
    fi
    examples=$((examples + 1))
}
mkdir -p "$WORK/examples"
cd "$WORK/examples"
# The firmware example's image: the user's own file of the device's firmware type.
head -c 4096 /dev/urandom > "$WORK/examples/image.nsx"
examples=0

# The README: the lines of its code blocks that run a program of the package. velmo-sim --demo is what runs them.
start_sim --demo
[ -f "$OPTIONS" ] || fail "the demo wrote no port map where the programs read it"
awk '/^```/ { block = !block; next } block && /^velmo/ { print }' "$SRC/README.md" > "$WORK/readme-examples"
[ "$(wc -l < "$WORK/readme-examples")" -ge 10 ] || die "only $(wc -l < "$WORK/readme-examples") README examples found"
while IFS= read -r line; do
    case "$line" in "velmo-sim --demo"*) continue ;; esac
    run_example "$line" "README"
done < "$WORK/readme-examples"
stop_sim
[ ! -e "$OPTIONS" ] || fail "the port map the demo wrote is still there after it stopped"

# The manual pages as the packages install them: each EXAMPLES section, paragraph by paragraph (a paragraph's
# velmo-sim line starts the simulator its commands talk to); velmo(1)'s run against the demo.
for page in velmo velmo-sim; do
    LC_ALL=C MANWIDTH=400 man -l "$ROOT/usr/share/man/man1/$page.1.gz" 2>/dev/null | col -b \
        | awk '/^EXAMPLES/ { on = 1; next } on && /^[A-Z]/ { on = 0 } on { sub(/^ +/, ""); print }' \
        > "$WORK/$page-examples"
    grep -q '^velmo' "$WORK/$page-examples" || fail "$page(1) has no EXAMPLES"
    [ "$page" = velmo ] && start_sim --demo
    while IFS= read -r line; do
        case "$line" in velmo*) run_example "$line" "$page(1)" ;; esac
    done < "$WORK/$page-examples"
    stop_sim
done

[ $failures -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "examples: $examples examples of the README and the manual pages ran as written against the demo"
