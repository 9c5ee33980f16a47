#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the Space Map on the benchmark tree: the measurement against du -x -s, memory per
# entry, the first picture and redrawing during a resize.
#
#   bench/spacemap.sh [tree] [runs]    default tree: /tmp/tidymoor-bench-tree, made when missing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/tidymoor-bench-tree}
runs=${2:-7}
[ -d "$root/build" ] || cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target SpaceMapBench
[ -d "$tree" ] || python3 "$root/bench/make_tree.py" "$tree"
"$root/build/bench/spacemap/SpaceMapBench" "$tree" "$runs"
