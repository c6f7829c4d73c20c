#!/usr/bin/env bash
# Builds the Debian package from an existing build tree (default: build/, the tree run-tests.sh builds) and
# checks it: lintian (errors fail), appstreamcli and desktop-file-validate.
#
#   scripts/package.sh [--no-build] [BUILD_DIR]
#
# --no-build packs the tree as it is (the package test runs while other tests read the build tree, which a
# build would touch). Prints the package's path last.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_FIRST=1
if [ "${1:-}" = "--no-build" ]; then BUILD_FIRST=0; shift; fi
BUILD="${1:-$ROOT/build}"
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "package: $BUILD is not a configured build tree" >&2; exit 2; }

[ $BUILD_FIRST -eq 0 ] || cmake --build "$BUILD" >/dev/null
rm -rf "$BUILD/package"
(cd "$BUILD" && cpack -G DEB --config CPackConfig.cmake >"$BUILD/cpack.log" 2>&1) || {
    cat "$BUILD/cpack.log" >&2
    exit 1
}
DEB=$(ls "$BUILD"/package/velmo-device-utility_*.deb)

status=0
desktop-file-validate "$ROOT/packaging/com.example.velmodeviceutility.desktop" || status=1
appstreamcli validate --no-net --pedantic "$BUILD/packaging/com.example.velmodeviceutility.metainfo.xml" \
    >"$BUILD/appstream.log" 2>&1 || { cat "$BUILD/appstream.log" >&2; status=1; }
# lintian runs as root only with --allow-root; errors fail the package, warnings are listed.
lintian --allow-root --no-tag-display-limit "$DEB" >"$BUILD/lintian.log" 2>&1 || true
if grep -q '^E: ' "$BUILD/lintian.log"; then
    grep '^E: ' "$BUILD/lintian.log" >&2
    status=1
fi
grep '^W: ' "$BUILD/lintian.log" >&2 || true
[ $status -eq 0 ] || exit $status
echo "$DEB"
