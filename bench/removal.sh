#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a command-line Quick Clean that deletes (?QK) against one that sends to the trash
# (?QR), side by side on copies of the same generated tree, and prints the ratio of the
# medians (?QR / ?QK; at most 3.0 is the goal).
#
#   bench/removal.sh [work folder]     default: a fresh folder under /tmp
#
# Environment: TIDYMOOR (the program, default build/tidymoor), RUNS (default 3), FILES
# (default 100000), FOLDERS (default 10000). The tree, its copies and the trash all sit on
# the work folder's file system, so the trash is the home trash there, as for a user.
set -euo pipefail
stem=removal
. "$(dirname "$0")/removal_common.sh"
trap 'rm -rf "$work/tree" "$work/run" "$work/data" "$work/home"' EXIT
files=${FILES:-100000}
folders=${FOLDERS:-10000}

[ -d "$work/tree" ] || python3 "$root/bench/make_tree.py" --files "$files" --folders "$folders" "$work/tree" >/dev/null

# One timed run of request (QK or QR) on a fresh copy; prints nanoseconds.
run_once() {
    rm -rf "$work/run" "$work/data"
    cp -a --sparse=always "$work/tree" "$work/run"
    sync
    time_tidymoor "?$1 $work/run,*.*"
    check_all_removed "?$1"
}

t_qk=()
t_qr=()
for _ in $(seq "$runs"); do
    t_qk+=("$(run_once QK)")
    t_qr+=("$(run_once QR)")
done
trashed=$(find "$work/data/Trash/files" -maxdepth 1 | tail -n +2 | wc -l)
echo "files: $(find "$work/tree" -type f | wc -l), trashed by the last ?QR: $trashed"
python3 - "${t_qk[*]}" "${t_qr[*]}" <<'PY'
import statistics, sys
k = statistics.median(map(int, sys.argv[1].split())) / 1e9
r = statistics.median(map(int, sys.argv[2].split())) / 1e9
print("median ?QK %.2f s, ?QR %.2f s, ratio %.2f" % (k, r, r / k))
PY
