#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing Tidymoor needs on Debian 12; with --package, what
# building its Debian package needs instead. Safe to run again: it only calls apt-get when
# something is missing.
set -euo pipefail

# Building: debian/control's Build-Depends name the same (g++ comes with build-essential there).
build=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libxxhash-dev)
# Running: what the program starts or loads by name, which no library dependency brings.
run=(qt6-qpa-plugins fonts-liberation xdg-utils shared-mime-info adwaita-icon-theme)
# Testing: a display, a trash client, D-Bus, mounts, the validators of the installed files and
# of the schedule's units (systemd-analyze), the three shells the completion is for (bash's
# completion functions too), and what the benchmarks use (gcc for the ideal walker, python3,
# find, GNU time for peak memory), what scripts/screenshots.sh adds (a stopped clock;
# ImageMagick compares the pictures), and a file system that clones files, made in a loop
# file by the reflink test when it runs as root.
test=(xvfb xauth imagemagick trash-cli gvfs libglib2.0-bin dbus dbus-x11
      util-linux mount coreutils groff-base appstream desktop-file-utils
      gcc python3 findutils time libfaketime systemd bash-completion zsh fish
      btrfs-progs)
# Packaging.
package=(build-essential debhelper dpkg-dev fakeroot lintian)

if [ "${1:-}" = "--package" ]; then
    packages=("${build[@]}" "${package[@]}")
else
    packages=("${build[@]}" "${run[@]}" "${test[@]}")
fi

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
