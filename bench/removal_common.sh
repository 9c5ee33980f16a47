# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the removal benchmarks (deep.sh, removal.sh, samename.sh) after they set stem to
# their name: the program, a work folder, and a program folder and trash of the run's own, so a
# benchmark never touches the user's or reaches for a display.
#
# Gives root, tidymoor, runs, work; needs the script's first argument passed on ("$@").
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tidymoor=${TIDYMOOR:-$root/build/tidymoor}
runs=${RUNS:-3}

[ -x "$tidymoor" ] || "$root/scripts/build.sh"
work=${1:-$(mktemp -d "/tmp/tidymoor-$stem-XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work/run" "$work/data" "$work/home"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export TIDYMOOR_HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$TIDYMOOR_HOME"

# Runs the program with the given arguments; prints the nanoseconds it took.
time_tidymoor() {
    local s e
    s=$(date +%s%N)
    "$tidymoor" "$@" >/dev/null
    e=$(date +%s%N)
    echo $((e - s))
}

# Ends the benchmark when a removal left files behind in the run's tree: a fast run that did
# not remove everything measures nothing. $1: what ran, for the message.
check_all_removed() {
    local left
    left=$(find "$work/run" -type f | wc -l)
    [ "$left" -eq 0 ] || { echo "$1 left $left files" >&2; exit 1; }
}
