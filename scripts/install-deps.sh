#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need. As root it installs what is
# missing; as another user it prints the command to run and stops.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libudev-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
    qt6-translations-l10n
    libcli11-dev nlohmann-json3-dev
    libzip-dev zlib1g-dev
    socat lrzsz ser2net libmodbus-dev python3 python3-pymodbus python3-serial python3-serial-asyncio
    xvfb xauth imagemagick fonts-dejavu-core clang libclang-rt-14-dev xdg-utils
    dpkg-dev lintian appstream desktop-file-utils shared-mime-info x11-utils bash-completion man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
