#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion, run as bash runs it: options from the help, folders (and no files)
# where a request takes a folder. Usage: CheckCompletion.sh COMPLETION_FILE PROGRAM WORK_DIR
set -uo pipefail
completion=$1 program=$2 work=$3
[ -r /usr/share/bash-completion/bash_completion ] || { echo "bash-completion is not installed"; exit 77; }
source /usr/share/bash-completion/bash_completion
source "$completion"

failures=0
# The completions of the last word, as the shell hands the words over, one per line, sorted.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tidymoor tidymoor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': got"$'\n'"$got"$'\n'"wanted"$'\n'"$want"
        failures=$((failures + 1))
    fi
}

rm -rf "$work" && mkdir -p "$work/dir one" "$work/dir2" && : >"$work/dfile"
cd "$work" || exit 1

# Every long option the help lists, and nothing else, after "--".
options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help |
    grep -oE '^  (-[A-Za-z0-9], |    )--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)
expect "$options" tidymoor --
expect $'--apparent\n--depth\n--from-desktop\n--json' tidymoor --usage x --
expect '--null' tidymoor --list --n
expect $'--from-desktop\n--json\n--null' tidymoor --list --
expect $'dir one\ndir2' tidymoor --usage d
expect $'dir one\ndir2' tidymoor --disk-info d
expect $'dir one/\ndir2/' tidymoor '?QR' d
expect $'"?QR dir one/\n"?QR dir2/' tidymoor '"?QR d'
expect $'?qk dir2/' tidymoor '?qk dir2'
expect '' tidymoor '?QR dir2/,*.t'
expect $'?QK\n?QR' tidymoor '?Q'

exit $((failures > 0))
