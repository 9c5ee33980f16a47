#!/usr/bin/env bash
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

expected="Tidymoor $(dpkg-deb -f "$deb" Version)"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tidymoor --version)
if [ "$got" != "$expected" ]; then
    echo "check-package.sh: the installed tidymoor --version says '$got', not '$expected'" >&2
    exit 1
fi
echo "check-package.sh: $deb installs and runs: $got"
