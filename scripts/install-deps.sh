#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and non-interactive;
# runs as root or through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang clang-format
    libpugixml-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-dejavu-core
    libvorbis-dev libogg-dev
    xvfb xauth
    dpkg-dev appstream x11-utils  # the package, its metainfo check, the window-icon probe
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
