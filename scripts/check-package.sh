#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it with apt, checks that the installed program runs and
# tells the package's version, and removes it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

out=$(mktemp -d "${TMPDIR:-/tmp}/tidymoor-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
deb=$(TIDYMOOR_PACKAGE_DIR=$out "$root/scripts/package.sh" | tail -n 1)

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get install -y --no-install-recommends "$deb"
trap '"${sudo[@]}" apt-get purge -y tidymoor >/dev/null; rm -rf "$out"' EXIT

fail() { echo "check-package.sh: $*" >&2; exit 1; }
tm() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tidymoor "$@"; }

expected="Tidymoor $(dpkg-deb -f "$deb" Version)"
got=$(tm --version | head -n 1)
[ "$got" = "$expected" ] || fail "the installed tidymoor --version says '$got', not '$expected'"

# A script's view of the installed program: output that is lost is an error, and a display
# named with nobody at it never makes it wait.
rc=0; err=$(tm --version 2>&1 >/dev/full) || rc=$?
[ "$rc" -eq 1 ] && [ "$err" = "tidymoor: write error: No space left on device" ] ||
    fail "--version >/dev/full gave $rc: '$err'"
rc=0; tm --version >&- 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "--version with standard output closed gave $rc"
rc=0; env -u WAYLAND_DISPLAY DISPLAY=:64999 HOME="$out" timeout 20 /usr/bin/tidymoor --undo \
    </dev/null >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 1 ] || fail "--undo with DISPLAY set and no terminal gave $rc (124: it waited)"
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland*.so >/dev/null 2>&1; then
    rc=0; err=$(env -u DISPLAY WAYLAND_DISPLAY=wayland-64999 /usr/bin/tidymoor 2>&1) || rc=$?
    [ "$rc" -eq 1 ] && [[ $err == "tidymoor: no display for the main window"* ]] ||
        fail "WAYLAND_DISPLAY alone without the Wayland plugin gave $rc: '$err'"
fi
echo "check-package.sh: $deb installs and runs: $got"
