#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tidymoor's Debian package on Debian 12: installs what that needs, builds the binary
# package from a copy of the source tree (the tree itself stays clean), checks it with lintian
# and prints the path of the .deb as its last line. The package goes into build-package/, or
# into $TIDYMOOR_PACKAGE_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${TIDYMOOR_PACKAGE_DIR:-$root/build-package}

"$root/scripts/install-deps.sh" --package >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/tidymoor-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_dir="$work/tidymoor"
mkdir -p "$source_dir"
# The files of the tree as git knows them (tracked, and new ones not ignored); a tree without
# git is copied without its build folders.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 tar -cf - --no-recursion --ignore-failed-read) | tar -xif - -C "$source_dir"
else
    tar -C "$root" --exclude='./build' --exclude='./build-*' --exclude='./.git' -cf - . |
        tar -xf - -C "$source_dir"
fi

(cd "$source_dir" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b -j"${TIDYMOOR_JOBS:-$(nproc)}") >&2

mkdir -p "$out"
deb=
for built in "$work"/*.deb; do
    case "$built" in
        *-dbgsym_*) ;;
        *) deb=$out/$(basename "$built") ;;
    esac
    cp "$built" "$out/"
done
[ -n "$deb" ] || { echo "package.sh: no .deb was built" >&2; exit 1; }

# What the package is for: the program, its manual page, the desktop entry, the metainfo file,
# the shells' completion.
contents=$(dpkg-deb -c "$deb")
for wanted in ' ./usr/bin/tidymoor$' ' ./usr/share/man/man1/tidymoor\.1\.gz$' \
              ' ./usr/share/applications/org\.tidymoor\.Tidymoor\.desktop$' \
              ' ./usr/share/metainfo/org\.tidymoor\.Tidymoor\.metainfo\.xml$' \
              ' ./usr/share/bash-completion/completions/tidymoor$' \
              ' ./usr/share/zsh/vendor-completions/_tidymoor$' \
              ' ./usr/share/fish/vendor_completions\.d/tidymoor\.fish$'; do
    grep -q "$wanted" <<<"$contents" || { echo "package.sh: $deb lacks$wanted" >&2; exit 1; }
done
lintian --fail-on error "$deb" >&2
echo "$deb"
