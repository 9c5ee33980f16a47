#!/usr/bin/env bash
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
root=$(cd "$(dirname "$0")/.." && pwd)
tidymoor=${TIDYMOOR:-$root/build/tidymoor}
runs=${RUNS:-3}
depth=${DEPTH:-10000}

[ -x "$tidymoor" ] || "$root/scripts/build.sh"
work=${1:-$(mktemp -d /tmp/tidymoor-deep-XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work/run" "$work/data" "$work/home"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export TIDYMOOR_HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$TIDYMOOR_HOME"

# One timed run on a fresh chain; prints nanoseconds. $1: "list" or "QK".
run_once() {
    rm -rf "$work/run"
    python3 "$root/bench/make_deep.py" --depth "$depth" "$work/run" >/dev/null
    local s e
    if [ "$1" = list ]; then
        s=$(date +%s%N)
        "$tidymoor" --list "?QK $work/run,*.tmp" >/dev/null
        e=$(date +%s%N)
    else
        s=$(date +%s%N)
        "$tidymoor" "?QK $work/run,*.tmp" >/dev/null
        e=$(date +%s%N)
        local left
        left=$(find "$work/run" -type f | wc -l)
        [ "$left" -eq 0 ] || { echo "?QK left $left files" >&2; exit 1; }
    fi
    echo $((e - s))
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
