#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Duplicate Search end-to-end test on a real X display (Xvfb) with a Span Drives run
# across two file systems of its own: two small tmpfs mounts, removed again at the end.
# Needs root for the mounts. Usage: span-e2e.sh [build folder]
set -euo pipefail
build=$(realpath "${1:-build}")
a=$(mktemp -d)
b=$(mktemp -d)
cleanup() {
    umount "$a" 2>/dev/null || true
    umount "$b" 2>/dev/null || true
    rmdir "$a" "$b"
}
trap cleanup EXIT
mount -t tmpfs -o size=4m tidymoor-span-a "$a"
mount -t tmpfs -o size=4m tidymoor-span-b "$b"
TIDYMOOR_E2E_SPAN="$a/:$b/" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/tools/duplicates/tst_duplicateendtoend" "${@:2}"
