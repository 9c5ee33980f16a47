#!/usr/bin/env bash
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
root=$(cd "$(dirname "$0")/.." && pwd)
tidymoor=${TIDYMOOR:-$root/build/tidymoor}
runs=${RUNS:-3}
files=${FILES:-3000}

[ -x "$tidymoor" ] || "$root/scripts/build.sh"
work=${1:-$(mktemp -d /tmp/tidymoor-samename-XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work/run" "$work/data" "$work/home"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export TIDYMOOR_HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$TIDYMOOR_HOME"

# One timed run of request (QK or QR) over count folders; prints nanoseconds.
run_once() {
    rm -rf "$work/run" "$work/data"
    mkdir -p "$work/run"
    (cd "$work/run" && seq "$2" | xargs mkdir && seq "$2" | sed 's|$|/Thumbs.db|' | xargs touch)
    sync
    local s e
    s=$(date +%s%N)
    "$tidymoor" "?$1 $work/run,Thumbs.db" >/dev/null
    e=$(date +%s%N)
    local left
    left=$(find "$work/run" -type f | wc -l)
    [ "$left" -eq 0 ] || { echo "?$1 of $2 files left $left" >&2; exit 1; }
    echo $((e - s))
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
