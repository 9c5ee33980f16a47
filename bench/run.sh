#!/usr/bin/env bash
# Times Tidymoor's dry run against GNU find doing the same work on the same tree, side by
# side in one run, and prints the ratio (Tidymoor's median / find's median; at most 1.0 is
# the goal).
#
#   bench/run.sh [tree]        default tree: /tmp/tidymoor-bench-tree, made when missing
#
# Environment: TIDYMOOR (the program, default build/tidymoor), RUNS (default 15).
# Uses hyperfine (installed from Debian when missing and possible), else alternating runs
# with medians.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/tidymoor-bench-tree}
tree=${tree%/}
tidymoor=${TIDYMOOR:-$root/build/tidymoor}
runs=${RUNS:-15}

[ -x "$tidymoor" ] || "$root/scripts/build.sh"
[ -d "$tree" ] || python3 "$root/bench/make_tree.py" "$tree"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export TIDYMOOR_HOME=$home
unset DISPLAY WAYLAND_DISPLAY

tidy_cmd=("$tidymoor" --list "?QR $tree,*.tmp;*.bak")
find_cmd=(find "$tree" -xdev '(' -iname '*.tmp' -o -iname '*.bak' ')' -printf '%s %A@ %T@\n')

# Both must find the same files, or the times compare nothing.
n_tidy=$("${tidy_cmd[@]}" | wc -l)
n_find=$("${find_cmd[@]}" | wc -l)
echo "matches: tidymoor $n_tidy, find $n_find"
[ "$n_tidy" -eq "$n_find" ] || { echo "the two disagree" >&2; exit 1; }

if ! command -v hyperfine >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
    { "${sudo[@]}" apt-get install -y --no-install-recommends hyperfine >/dev/null 2>&1 ||
      { "${sudo[@]}" apt-get update >/dev/null 2>&1 &&
        "${sudo[@]}" apt-get install -y --no-install-recommends hyperfine >/dev/null 2>&1; }; } || true
fi

quote() { printf '%q ' "$@"; }

if command -v hyperfine >/dev/null; then
    json=$home/hyperfine.json
    hyperfine --warmup 3 --runs "$runs" --export-json "$json" \
        -n tidymoor "$(quote "${tidy_cmd[@]}") >/dev/null" \
        -n find "$(quote "${find_cmd[@]}") >/dev/null"
    python3 - "$json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("median tidymoor %.3f s, find %.3f s, ratio %.2f" % (r["tidymoor"], r["find"], r["tidymoor"] / r["find"]))
PY
else
    echo "hyperfine not available: alternating runs"
    for _ in 1 2 3; do "${tidy_cmd[@]}" >/dev/null; "${find_cmd[@]}" >/dev/null; done
    t_tidy=()
    t_find=()
    for _ in $(seq "$runs"); do
        s=$(date +%s%N); "${tidy_cmd[@]}" >/dev/null; e=$(date +%s%N); t_tidy+=($((e - s)))
        s=$(date +%s%N); "${find_cmd[@]}" >/dev/null; e=$(date +%s%N); t_find+=($((e - s)))
    done
    python3 - "${t_tidy[*]}" "${t_find[*]}" <<'PY'
import statistics, sys
t = statistics.median(map(int, sys.argv[1].split())) / 1e9
f = statistics.median(map(int, sys.argv[2].split())) / 1e9
print("median tidymoor %.3f s, find %.3f s, ratio %.2f" % (t, f, t / f))
PY
fi
