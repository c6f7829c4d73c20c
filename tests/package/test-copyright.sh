#!/usr/bin/env bash
# Every third-party piece whose code is in a packaged program must be named, with its licence text, in the
# copyright file of every package: the libraries the programs are linked with (their NEEDED entries) and every
# library whose headers the programs' objects were compiled from (header-only ones such as the command-line
# parser included). Each is found through the Debian package that holds its file and named in the copyright
# file as "(Debian source package NAME)" (a version suffix such as gcc-12 is left out of the match).
#
#   test-copyright.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD="$1"
SRC="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmo-copyright-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null || fail "ninja missing (the build tree's header lists come from it)"

programs=()
for p in velmo velmo-sim VelmoDeviceUtility; do [ -x "$BUILD/$p" ] && programs+=("$p"); done
[ ${#programs[@]} -ge 2 ] || fail "no programs in $BUILD"

# Headers of system libraries the programs' objects were compiled from (ninja's dependency log).
ninja -C "$BUILD" -t commands "${programs[@]}" | grep -o ' -o [^ ]*\.o' | sed 's/^ -o //' | sort -u > "$WORK/objects"
[ -s "$WORK/objects" ] || fail "no objects of the programs in the build tree"
xargs ninja -C "$BUILD" -t deps < "$WORK/objects" | sed -n 's/^ *\(\/usr\/[^ ]*\)$/\1/p' | sort -u > "$WORK/headers"
[ -s "$WORK/headers" ] || fail "no system headers found for the programs' objects"
# Shared libraries the programs are linked with.
for p in "${programs[@]}"; do
    readelf -d "$BUILD/$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u > "$WORK/needed"

# File -> binary package -> source package.
{
    xargs -r dpkg -S < "$WORK/headers" 2>/dev/null | cut -d: -f1
    while read -r lib; do dpkg -S "*/$lib" 2>/dev/null | cut -d: -f1; done < "$WORK/needed"
} | tr ',' '\n' | sed 's/^ *//' | sort -u > "$WORK/binary-packages"
[ -s "$WORK/binary-packages" ] || fail "no Debian package holds the programs' headers or libraries"
# Each library (header or NEEDED) must have been found in some package.
while read -r lib; do
    dpkg -S "*/$lib" >/dev/null 2>&1 || fail "no Debian package holds $lib, which ${programs[*]} need"
done < "$WORK/needed"
while read -r pkg; do
    dpkg-query -W -f='${source:Package}\n' "$pkg"
done < "$WORK/binary-packages" | sed 's/-[0-9][0-9.]*$//' | sort -u > "$WORK/sources"

# The copyright files as the packages ship them.
mapfile -t DEBS < <("$SRC/scripts/package.sh" --no-build --out "$WORK/debs" "$BUILD")
[ ${#DEBS[@]} -ge 2 ] || fail "no packages"
missing=0
for deb in "${DEBS[@]}"; do
    pkg=$(dpkg-deb -f "$deb" Package)
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$pkg/copyright" > "$WORK/copyright" \
        || fail "$pkg ships no copyright file"
    # The "(Debian source package NAME)" mentions, wherever a Comment field breaks its lines.
    tr '\n' ' ' < "$WORK/copyright" | sed 's/  */ /g' | grep -o 'Debian source package [a-z0-9.+-]*' \
        | sed 's/.* //; s/-[0-9][0-9.]*$//' | sort -u > "$WORK/named"
    while read -r source; do
        if ! grep -qx "$source" "$WORK/named"; then
            echo "FAIL: $pkg: the copyright file does not name $source, whose code is in the programs" >&2
            missing=1
        fi
    done < "$WORK/sources"
    # Every licence a Files paragraph names ("A or B" names both) has its text in a stand-alone License paragraph.
    awk 'BEGIN { RS = ""; FS = "\n" }
         { first = $1; lic = ""
           for (i = 1; i <= NF; i++) if ($i ~ /^License: /) { lic = substr($i, 10); break }
           if (lic == "") next
           if (first ~ /^License: /) { have[lic] = 1; next }
           if (first ~ /^Files: /) { n = split(lic, parts, / (or|and) /); for (k = 1; k <= n; k++) used[parts[k]] = 1 } }
         END { for (l in used) if (!(l in have)) print l }' "$WORK/copyright" > "$WORK/unmatched"
    while read -r lic; do
        echo "FAIL: $pkg: the licence $lic has no text (no stand-alone License paragraph)" >&2
        missing=1
    done < "$WORK/unmatched"
done
[ $missing -eq 0 ] || exit 1
echo "copyright: $(tr '\n' ' ' < "$WORK/sources")named in every package"
