#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times ?QR on files that all have one name (a Thumbs.db in every folder), which all meet in
# one trash, against ?QK on the same tree, at two sizes: trashing each file should cost the
# same however many of that name the trash holds already, so the ?QR/?QK ratio stays flat and
# the time per trashed file does not grow with the count.
#
#   bench/samename.sh [work folder]     default: a fresh folder under /tmp
#
# Environment: TIDYMOOR (the program, default build/tidymoor), RUNS (default 3), FILES
# (the smaller count, default 3000; the larger is four times it).
set -euo pipefail
stem=samename
. "$(dirname "$0")/removal_common.sh"
files=${FILES:-3000}

# One timed run of request (QK or QR) over count folders; prints nanoseconds.
run_once() {
    rm -rf "$work/run" "$work/data"
    mkdir -p "$work/run"
    (cd "$work/run" && seq "$2" | xargs mkdir && seq "$2" | sed 's|$|/Thumbs.db|' | xargs touch)
    sync
    time_tidymoor "?$1 $work/run,Thumbs.db"
    check_all_removed "?$1 of $2 files"
}

for count in "$files" $((files * 4)); do
    t_qk=()
    t_qr=()
    for _ in $(seq "$runs"); do
        t_qk+=("$(run_once QK "$count")")
        t_qr+=("$(run_once QR "$count")")
    done
    python3 - "$count" "${t_qk[*]}" "${t_qr[*]}" <<'PY'
import statistics, sys
n = int(sys.argv[1])
k = statistics.median(map(int, sys.argv[2].split())) / 1e9
r = statistics.median(map(int, sys.argv[3].split())) / 1e9
print("%d files of one name: median ?QK %.2f s, ?QR %.2f s (%.0f us per trashed file), ratio %.2f"
      % (n, k, r, r / n * 1e6, r / k))
PY
done
