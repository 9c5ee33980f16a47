#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tidymoor when needed and runs the benchmarks (bench/bench.py; --help for the rows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
if [ ! -x "$build/tidymoor" ] || [ ! -x "$build/bench/tm_bench" ] || [ ! -x "$build/bench/tm_grid" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j5 --target tidymoor tm_bench tm_grid
fi
BUILD=$build exec python3 "$root/bench/bench.py" "$@"
