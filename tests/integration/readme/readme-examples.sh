#!/usr/bin/env bash
# Runs the command-line examples of the README as a user would type them, against the demo devices of
# scripts/demo-sim.sh: velmo is started from the demo folder, which is then its data folder, whose
# VelmoDeviceUtility.ini puts COM1..COM4 on the simulator's ptys. Optional parts ([--json]) are given; each runs on
# a terminal of its own (script), where a question is answered yes. Every example must end with exit code 0.
#
#   readme-examples.sh VELMO VELMO_SIM SOURCE_DIR
set -euo pipefail
VELMO="$(realpath "$1")"
SIM="$(realpath "$2")"
SRC="$(realpath "$3")"

# The code block of the section on the command-line program, without the comments; switch last, as it changes
# COM1's protocol.
examples=$(sed -n '/^## The command-line program/,/^## [^T]/p' "$SRC/README.md" | sed -n '/^```$/,/^```$/p' |
    grep '^velmo ' | sed -e 's/[[:space:]][[:space:]]*#[[:space:]].*$//' -e 's/\[\([^]]*\)\]/\1/g')
[ "$(grep -c . <<<"$examples")" -ge 8 ] || { echo "FAIL: no examples found in the README" >&2; exit 1; }
examples="$(grep -v '^velmo switch ' <<<"$examples")
$(grep '^velmo switch ' <<<"$examples")"

export EXAMPLES="$examples" VELMO
"$SRC/scripts/demo-sim.sh" --sim "$SIM" -- bash -c '
    set -u
    cd "$VELMO_DEMO_DIR"
    cp -f "$VELMO" ./velmo
    export PATH="$VELMO_DEMO_DIR:$PATH"
    # What the examples read: a firmware image of the device'"'"'s file type, an older configuration to compare.
    head -c 4096 /dev/urandom > image.nsx
    failed=0
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [[ $line == "velmo logger diff "* ]]; then cp -f kvr.ini old.ini; fi
        echo "== $line"
        start=$SECONDS
        # On a terminal, as typed: a question (write this configuration?) is answered yes.
        rc=0
        yes y 2>/dev/null | head -n 20 | timeout 120 script -qec "$line" /dev/null > out.txt 2>&1 || rc=$?
        if [ $rc -ne 0 ]; then
            echo "FAIL (exit $rc): $line" >&2
            cat out.txt >&2
            failed=1
        else
            head -n 20 out.txt
            echo "   ($((SECONDS - start)) s)"
        fi
    done <<<"$EXAMPLES"
    exit $failed'
