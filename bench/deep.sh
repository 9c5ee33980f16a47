#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a command-line Quick Clean that deletes (?QK) in a chain of folders DEPTH deep, one
# match in each, against the dry run (--list) of the same request, and prints the ratio of
# the medians (?QK / --list). Removal cost must not grow with the depth: a small multiple of
# the dry run is the goal, where reopening every folder from "/" made it hundreds.
#
#   bench/deep.sh [work folder]     default: a fresh folder under /tmp
#
# Environment: TIDYMOOR (the program, default build/tidymoor), RUNS (default 3), DEPTH
# (default 10000).
set -euo pipefail
stem=deep
. "$(dirname "$0")/removal_common.sh"
depth=${DEPTH:-10000}

# One timed run on a fresh chain; prints nanoseconds. $1: "list" or "QK".
run_once() {
    rm -rf "$work/run"
    python3 "$root/bench/make_deep.py" --depth "$depth" "$work/run" >/dev/null
    if [ "$1" = list ]; then
        time_tidymoor --list "?QK $work/run,*.tmp"
    else
        time_tidymoor "?QK $work/run,*.tmp"
        check_all_removed "?QK"
    fi
}

t_list=()
t_qk=()
for _ in $(seq "$runs"); do
    t_list+=("$(run_once list)")
    t_qk+=("$(run_once QK)")
done
echo "depth $depth, one *.tmp in each folder"
python3 - "${t_list[*]}" "${t_qk[*]}" <<'PY'
import statistics, sys
l = statistics.median(map(int, sys.argv[1].split())) / 1e9
k = statistics.median(map(int, sys.argv[2].split())) / 1e9
print("median --list %.2f s, ?QK %.2f s, ratio %.1f" % (l, k, k / l))
PY
