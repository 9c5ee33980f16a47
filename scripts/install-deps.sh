#!/usr/bin/env bash
# Installs what building, running and testing Tidymoor needs on Debian 12. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev
    fonts-liberation
    xvfb xauth imagemagick
    trash-cli gvfs libglib2.0-bin dbus dbus-x11
    util-linux mount coreutils xdg-utils shared-mime-info adwaita-icon-theme
    gcc python3 findutils time
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
