#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes every picture the tree's screenshot producers draw, in one fixed environment, so that
# the set from one build can be compared with the set from another
# (scripts/compare-screenshots.sh). The producers: the three screenshot programs under tests/,
# every test that draws when TIDYMOOR_SCREENSHOTS names a folder, and quickclean-e2e.sh.
# Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR
#
# What is held fixed: the time zone, the locale, the fonts (Liberation alone, through a
# fontconfig file of our own), a fresh home and program folder at the same paths every run
# (paths show in the pictures, so they do not depend on BUILD_DIR), the screen size and DPI,
# and for the producers that type or show today's date, the date itself (libfaketime).
# Pictures that still change from one run to the next are listed as unstable at the end.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "$1")
out=$(realpath -m "$2")
started=$SECONDS
# OUT_DIR is emptied first; only a folder that is empty or holds an earlier set, never another.
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -f "$out/screenshots.log" ]; then
    echo "$out is neither empty nor an earlier screenshot set: choose another OUT_DIR" >&2
    exit 1
fi

# The same folder every run: the pictures show paths below it.
work=/tmp/tidymoor-screenshots
mkdir -p "$work"
exec 9>"$work.lock"
if ! flock -n 9; then
    echo "another screenshot run holds $work.lock" >&2
    exit 1
fi

# Producers that type today's date into a field, or give their fixtures times counted back from
# it, run with the clock stopped at this moment. Only these: the other tests that show dates
# fail on a faked clock, and file times the kernel sets (a file's birth, a write) are real
# whatever the clock says, since Qt reads them with statx, which libfaketime leaves alone.
fixed_time="2026-06-15 10:00:00"
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
[ -e "$faketime_lib" ] || faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep 'libfaketimeMT\.so' | head -n1 || true)
if [ -z "$faketime_lib" ] || [ ! -e "$faketime_lib" ]; then
    echo "libfaketime is missing: scripts/install-deps.sh installs it" >&2
    exit 1
fi

# Every test that draws when TIDYMOOR_SCREENSHOTS names a folder (through tests/Screenshot.h or
# by itself), found in the tree so that a new one is taken too; the helper's own test draws
# nothing worth comparing. quickclean-e2e.sh runs tst_quickcleanendtoend itself.
mapfile -t drawing_tests < <(cd "$src" && grep -rlE --include='tst_*.cpp' \
    'TIDYMOOR_SCREENSHOTS|SaveScreenshot\(' tests | grep -v '/tst_testsupport\.cpp$' |
    grep -v '/tst_quickcleanendtoend\.cpp$' | sort)
# These grab the screen, or say they are drawn on a real display: they run under Xvfb, the
# others on the offscreen platform as CTest runs them.
xvfb_tests=(tst_undorecycle tst_diskinfoendtoend)
# These type or show dates counted from today (and pass on a stopped clock).
dated_producers=(tidymoor_filesearch_screenshots tst_duplicateverificationdialog tst_results2frame)

targets=(tidymoor tidymoor_screenshots tidymoor_filesearch_screenshots tidymoor_spacemap_screenshot)
for t in "${drawing_tests[@]}"; do
    targets+=("$(basename "$t" .cpp)")
done
targets+=(tst_quickcleanendtoend)

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target "${targets[@]}" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    exit 1
}

rm -rf "$work/run" "$out"
mkdir -p "$work/run" "$out"
log="$out/screenshots.log"
: >"$log"

# The fixed randomness (see screenshots-entropy.c).
entropy_lib="$work/run/screenshots-entropy.so"
gcc -shared -fPIC -O2 -o "$entropy_lib" "$src/scripts/screenshots-entropy.c"

# Only Liberation, and the system's rules (its aliases map Arial and friends onto it).
mkdir -p "$work/run/fontcache"
cat >"$work/run/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <cachedir>$work/run/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOF

# The program folder the screenshot programs use, seeded from the build's own defaults.
seed_program_folder() {
    local folder=$1 name
    mkdir -p "$folder"
    for name in TM.ini Groups.dat tm.html readme.rtf; do
        if [ -f "$build/$name" ]; then
            cp "$build/$name" "$folder/"
        elif [ -f "$src/assets/$name" ]; then
            cp "$src/assets/$name" "$folder/"
        fi
    done
}

contains() {
    local needle=$1 item
    shift
    for item in "$@"; do [ "$item" = "$needle" ] && return 0; done
    return 1
}

failed=()
# run_producer NAME MODE COMMAND...: MODE is xvfb, offscreen or script (a producer that starts
# Xvfb itself). The pictures land in their own folder, then in OUT_DIR as NAME-picture.png.
run_producer() {
    local name=$1 mode=$2
    shift 2
    local dir="$work/run/$name" shots="$work/run/$name/shots"
    mkdir -p "$dir/home" "$dir/tmp" "$dir/runtime" "$shots"
    chmod 700 "$dir/runtime"
    seed_program_folder "$dir/program"
    local -a env=(
        "PATH=$PATH" "HOME=$dir/home" "USER=${USER:-$(id -un)}" "LOGNAME=${USER:-$(id -un)}"
        "TMPDIR=$dir/tmp" "XDG_RUNTIME_DIR=$dir/runtime"
        "XDG_CONFIG_HOME=$dir/home/.config" "XDG_CACHE_HOME=$dir/home/.cache"
        "TZ=UTC" "LANG=C.UTF-8" "LC_ALL=C.UTF-8"
        "FONTCONFIG_FILE=$work/run/fonts.conf"
        "QT_HASH_SEED=0" "TIDYMOOR_HOME=$dir/program" "TIDYMOOR_SCREENSHOTS=$shots"
        "QT_QPA_PLATFORMTHEME=" "QT_STYLE_OVERRIDE=" "QT_SCALE_FACTOR=1"
        "QT_AUTO_SCREEN_SCALE_FACTOR=0" "QT_ENABLE_HIGHDPI_SCALING=0"
    )
    if contains "$name" "${dated_producers[@]}"; then
        env+=("LD_PRELOAD=$entropy_lib:$faketime_lib" "FAKETIME=$fixed_time"
              "FAKETIME_DONT_FAKE_MONOTONIC=1" "FAKETIME_DONT_RESET=1")
    else
        env+=("LD_PRELOAD=$entropy_lib")
    fi
    local -a cmd
    case $mode in
    offscreen) cmd=(env -i "${env[@]}" QT_QPA_PLATFORM=offscreen "$@") ;;
    xvfb) cmd=(env -i "${env[@]}" QT_QPA_PLATFORM=xcb
               xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96 -nolisten tcp" "$@") ;;
    script) cmd=(env -i "${env[@]}" "$@") ;;
    esac
    local t0=$SECONDS rc=0
    (cd "$dir" && "${cmd[@]}") >"$dir/output.txt" 2>&1 </dev/null || rc=$?
    local count=0 png
    while IFS= read -r -d '' png; do
        cp "$png" "$out/$name-$(basename "$png")"
        count=$((count + 1))
    done < <(find "$shots" -maxdepth 1 -name '*.png' -print0 | sort -z)
    printf '%-36s %-9s %3d picture(s) %4ds exit %d\n' "$name" "$mode" "$count" \
        $((SECONDS - t0)) "$rc" | tee -a "$log"
    {
        echo "--- $name output"
        cat "$dir/output.txt"
    } >>"$out/producers-output.txt"
    [ "$rc" -eq 0 ] || failed+=("$name")
}

run_producer tidymoor_screenshots xvfb "$build/tests/ui/tidymoor_screenshots" shots
run_producer tidymoor_filesearch_screenshots xvfb \
    "$build/tests/tools/filesearch/tidymoor_filesearch_screenshots" shots
run_producer tidymoor_spacemap_screenshot xvfb \
    "$build/tests/tools/spacemap/tidymoor_spacemap_screenshot" shots
for t in "${drawing_tests[@]}"; do
    name=$(basename "$t" .cpp)
    mode=offscreen
    contains "$name" "${xvfb_tests[@]}" && mode=xvfb
    run_producer "$name" "$mode" "$build/$(dirname "$t")/$name"
done
run_producer quickclean-e2e script "$src/tests/tools/quickclean/quickclean-e2e.sh" "$build" shots

total=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
echo "$total pictures in $out, taken in $((SECONDS - started)) s" | tee -a "$log"
# Pictures that change whatever the environment, with the reason; compare-screenshots.sh reads
# the list from unstable.txt and reports them apart.
birth="shows a fixture's birth time, which the kernel sets: changes from one day to the next"
today="shows today's date, and the test fails on a faked clock: changes from one day to the next"
unstable=(
    "tst_openwith-properties-window.png|shows the fixture's times to the second, as the kernel set them: changes every run"
    "tidymoor_filesearch_screenshots-file-verification.png|$birth"
    "tidymoor_filesearch_screenshots-file-verification-screen.png|$birth"
    "tidymoor_filesearch_screenshots-log-viewer.png|$birth"
    "tst_results2frame-results-grid-selected.png|$birth"
    "tst_duplicateendtoend-e2e-dialog.png|shows access dates the kernel set when the test wrote its fixtures: changes from one day to the next"
    "quickclean-e2e-quick-clean-review-grid.png|shows access dates the kernel set when the test wrote its fixtures: changes from one day to the next"
    "tst_gridendtoend-main-window-grid.png|$today"
    "tst_keyboard-results-grid-keyboard.png|$today"
    "tst_filesearchframe-summary-access-warning.png|$today"
    "quickclean-e2e-cache-directory-prompt.png|grabbed the moment the dialog is up on a real display, before or after it is laid out and takes the focus: changes with timing"
)
printf '%s\n' "${unstable[@]}" >"$out/unstable.txt"
echo "unstable, compared but not counted by compare-screenshots.sh:" | tee -a "$log"
for entry in "${unstable[@]}"; do
    printf '  %s: %s\n' "${entry%%|*}" "${entry#*|}"
done | tee -a "$log"
if [ ${#failed[@]} -gt 0 ]; then
    echo "producers that failed (their output is in $out/producers-output.txt): ${failed[*]}" |
        tee -a "$log" >&2
    exit 1
fi
