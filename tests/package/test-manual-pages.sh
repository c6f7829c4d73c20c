#!/usr/bin/env bash
# Each program's manual page against its --help: every option the help of any command lists is in the page, every
# option the page names is one the program takes, the exit codes of velmo's --help are the page's EXIT STATUS,
# and each page has EXAMPLES, ENVIRONMENT and FILES.
#
#   test-manual-pages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD="$1"
SRC="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmo-manpages-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

render() { LC_ALL=C MANWIDTH=400 man -l "$1" 2>/dev/null | col -b; }
# Long and short options named in a text, one a line.
options_in() { grep -oE '(^|[^a-zA-Z0-9-])(--[a-z][a-z0-9-]*|-[a-zA-Z])\b' | grep -oE -- '-{1,2}[a-zA-Z][a-z0-9-]*' | sort -u; }

check_page() {
    local name="$1" page="$2" help="$3"
    render "$page" > "$WORK/$name.txt"
    [ -s "$WORK/$name.txt" ] || { fail "$name: $page does not render"; return; }
    for section in EXAMPLES ENVIRONMENT FILES; do
        grep -q "^$section" "$WORK/$name.txt" || fail "$name(1) has no $section"
    done
    options_in < "$help" > "$WORK/$name.help-options"
    # The page's option words, leaving out those of the other programs it shows (velmo in velmo-sim's examples).
    grep -v "$4" "$WORK/$name.txt" | options_in > "$WORK/$name.page-options" || true
    while read -r o; do
        grep -qxF -- "$o" "$WORK/$name.page-options" || fail "$name: $o of --help is not in $name(1)"
    done < "$WORK/$name.help-options"
    while read -r o; do
        grep -qxF -- "$o" "$WORK/$name.help-options" || fail "$name(1) names $o, which no --help of $name lists"
    done < "$WORK/$name.page-options"
}

# velmo: the help of every command and logger subcommand.
VELMO="$BUILD/velmo"
{
    "$VELMO" --help
    for c in $("$VELMO" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
        "$VELMO" "$c" --help
    done
    for c in $("$VELMO" logger --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
        "$VELMO" logger "$c" --help
    done
} | grep -E '^ +-' > "$WORK/velmo.help"
check_page velmo "$SRC/src/cli/velmo.1" "$WORK/velmo.help" 'velmo-sim'

# velmo's exit codes: the --help list, code and text, is the page's EXIT STATUS.
"$VELMO" --help | sed -n '/^Exit codes:/,$p' | sed -n 's/^  \([0-9][0-9]*\) *\(.*\)/\1 \2/p' > "$WORK/codes.help"
[ "$(wc -l < "$WORK/codes.help")" -ge 8 ] || fail "velmo --help lists $(wc -l < "$WORK/codes.help") exit codes"
sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$WORK/velmo.txt" | tr -s ' \n' ' ' > "$WORK/codes.page"
while read -r code text; do
    grep -qF -- " $code $text" "$WORK/codes.page" || fail "exit code $code ($text) is not in velmo(1)'s EXIT STATUS"
done < "$WORK/codes.help"

# velmo-sim: its usage text.
"$BUILD/velmo-sim" --help > "$WORK/velmo-sim.help"
check_page velmo-sim "$SRC/packaging/man/velmo-sim.1" "$WORK/velmo-sim.help" '^ *velmo \|velmo --defs'

# The desktop program has no options; its page still has its sections.
if [ -x "$BUILD/VelmoDeviceUtility" ]; then
    render "$SRC/packaging/man/VelmoDeviceUtility.1" > "$WORK/gui.txt"
    for section in EXAMPLES ENVIRONMENT FILES; do
        grep -q "^$section" "$WORK/gui.txt" || fail "VelmoDeviceUtility(1) has no $section"
    done
fi

[ $failures -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "manual pages: every option of --help documented, every documented option real, exit codes the same"
