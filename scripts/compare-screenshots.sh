#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares two sets of pictures from scripts/screenshots.sh picture by picture: prints
# identical, differs (with the number of differing pixels) or missing for each, writes a diff
# image of each that differs into AFTER_DIR/diff/, and exits 1 when any differs or is missing.
# A picture that either set lists in its unstable.txt is still compared and its diff written,
# but its difference is reported apart and does not count, unless --strict is given.
# Usage: scripts/compare-screenshots.sh [--strict] BEFORE_DIR AFTER_DIR
set -euo pipefail

strict=0
if [ "${1:-}" = "--strict" ]; then
    strict=1
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: $0 [--strict] BEFORE_DIR AFTER_DIR" >&2
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
declare -A unstable=()
for list in "$before/unstable.txt" "$after/unstable.txt"; do
    [ -f "$list" ] || continue
    while IFS= read -r entry; do
        [ -n "$entry" ] && unstable["${entry%%|*}"]=${entry#*|}
    done <"$list"
done
command -v compare >/dev/null || {
    echo "ImageMagick's compare is missing: scripts/install-deps.sh installs it" >&2
    exit 1
}

diffdir="$after/diff"
rm -rf "$diffdir"

names=$( (cd "$before" && find . -maxdepth 1 -name '*.png' -printf '%f\n'
          cd "$after" && find . -maxdepth 1 -name '*.png' -printf '%f\n') | sort -u)
identical=0 differs=0 missing=0 excused=0
# Counts a difference, or reports it apart for a picture known to be unstable.
differ() {
    local name=$1 what=$2
    if [ "$strict" -eq 0 ] && [ -n "${unstable[$name]:-}" ]; then
        printf '%-64s differs (unstable, not counted): %s; %s\n' "$name" "$what" "${unstable[$name]}"
        excused=$((excused + 1))
    else
        printf '%-64s differs: %s\n' "$name" "$what"
        differs=$((differs + 1))
    fi
}
while IFS= read -r name; do
    [ -n "$name" ] || continue
    if [ ! -f "$before/$name" ]; then
        printf '%-64s missing before\n' "$name"
        missing=$((missing + 1))
        continue
    fi
    if [ ! -f "$after/$name" ]; then
        printf '%-64s missing after\n' "$name"
        missing=$((missing + 1))
        continue
    fi
    size_before=$(identify -format '%wx%h' "$before/$name")
    size_after=$(identify -format '%wx%h' "$after/$name")
    if [ "$size_before" != "$size_after" ]; then
        mkdir -p "$diffdir"
        # Side by side, since pixels of pictures of other sizes cannot be paired.
        convert "$before/$name" "$after/$name" +append "$diffdir/$name"
        differ "$name" "$size_before before, $size_after after"
        continue
    fi
    # compare exits 1 when the pictures differ, 2 on trouble; the count goes to stderr.
    rc=0
    mkdir -p "$diffdir"
    pixels=$(compare -metric AE "$before/$name" "$after/$name" "$diffdir/$name" 2>&1) || rc=$?
    if [ "$rc" -gt 1 ]; then
        printf '%-64s could not be compared: %s\n' "$name" "$pixels"
        differs=$((differs + 1))
    elif [ "$pixels" = "0" ]; then
        rm -f "$diffdir/$name"
        printf '%-64s identical\n' "$name"
        identical=$((identical + 1))
    else
        differ "$name" "$pixels pixel(s)"
    fi
done <<<"$names"
rmdir "$diffdir" 2>/dev/null || true

echo "$identical identical, $differs differ, $missing missing, $excused unstable that differ"
[ "$differs" -eq 0 ] && [ "$missing" -eq 0 ]
