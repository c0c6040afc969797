#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when everything is there already: apt is only called for what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libqt6printsupport6 libgl-dev libcups2-dev
    pxlib-dev nlohmann-json3-dev libxxhash-dev libical-dev qt6-wayland libxcb1-dev libwayland-dev libfontconfig-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev remind birthday time python3 poppler-utils
                  desktop-file-utils xvfb xauth libx11-dev libxdamage-dev libxtst-dev
                  dbus dbus-x11 python3-dbusmock weston appstream openbox)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
