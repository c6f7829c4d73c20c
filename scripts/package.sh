#!/usr/bin/env bash
# Builds the Debian packages from an existing build tree (default: build/, the tree run-tests.sh builds) and
# checks them: lintian (every error and warning fails), appstreamcli and desktop-file-validate.
#
#   scripts/package.sh [--no-build] [--out DIR] [BUILD_DIR]
#
# --no-build packs the tree as it is (the package test runs while other tests read the build tree, which a
# build would touch). --out DIR puts the packages and cpack's work files there instead of BUILD_DIR/package, so a
# user who may not write to the build tree can pack it. Prints the packages' paths last, one a line, of
# velmo-device-utility (desktop), velmo-device-utility-cli and velmo-device-utility-data.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_FIRST=1
OUT=""
while [ $# -gt 0 ]; do
    case "$1" in
        --no-build) BUILD_FIRST=0; shift ;;
        --out) OUT="$2"; shift 2 ;;
        *) break ;;
    esac
done
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "package: $BUILD is not a configured build tree" >&2; exit 2; }
OUT="${OUT:-$BUILD/package}"

[ $BUILD_FIRST -eq 0 ] || cmake --build "$BUILD" >/dev/null
rm -rf "$OUT"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
# The install step writes its manifest into the tree it runs from: it runs from a copy of the top-level install
# script in OUT (the rest is read from the build tree), so packing never writes into the build tree.
mkdir -p "$OUT/tree"
sed "s|file(WRITE \"$BUILD/|file(WRITE \"$OUT/tree/|" "$BUILD/cmake_install.cmake" > "$OUT/tree/cmake_install.cmake"
sed "s|^set(CPACK_INSTALL_CMAKE_PROJECTS \"$BUILD;|set(CPACK_INSTALL_CMAKE_PROJECTS \"$OUT/tree;|" \
    "$BUILD/CPackConfig.cmake" > "$OUT/CPackConfig.cmake"
(cd "$OUT" && cpack -G DEB -B "$OUT" --config "$OUT/CPackConfig.cmake" >"$OUT/cpack.log" 2>&1) || {
    cat "$OUT/cpack.log" >&2
    exit 1
}
mapfile -t DEBS < <(ls "$OUT"/velmo-device-utility_*.deb "$OUT"/velmo-device-utility-cli_*.deb \
    "$OUT"/velmo-device-utility-data_*.deb 2>/dev/null)
[ ${#DEBS[@]} -ge 2 ] || { echo "package: cpack made no packages:" >&2; cat "$OUT/cpack.log" >&2; exit 1; }

status=0
if [ -f "$BUILD/packaging/com.example.velmodeviceutility.metainfo.xml" ]; then
    desktop-file-validate "$ROOT/packaging/com.example.velmodeviceutility.desktop" || status=1
    appstreamcli validate --no-net --pedantic "$BUILD/packaging/com.example.velmodeviceutility.metainfo.xml" \
        >"$OUT/appstream.log" 2>&1 || { cat "$OUT/appstream.log" >&2; status=1; }
fi
# lintian runs as root only with --allow-root. A package that is not clean fails; informational tags are listed.
lintian --allow-root --no-tag-display-limit "${DEBS[@]}" >"$OUT/lintian.log" 2>&1 || true
if grep -q '^[EW]: ' "$OUT/lintian.log"; then
    grep '^[EW]: ' "$OUT/lintian.log" >&2
    status=1
fi
[ $status -eq 0 ] || exit $status
printf '%s\n' "${DEBS[@]}"
