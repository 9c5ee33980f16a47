# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tidymoor: its options, and folders where a request takes a folder.

_tidymoor() {
    local cur prev words cword
    _init_completion -n = || return

    case $prev in
        --usage | --disk-info)
            _filedir -d
            return
            ;;
        --depth)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5' -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == --usage=* ]]; then
        cur=${cur#--usage=}
        _filedir -d
        return
    fi

    if [[ $cur == -* ]]; then
        local request="" w
        for w in "${words[@]:1:cword-1}"; do
            case $w in
                --list | --disk-info | --usage | --usage=* | --undo) request=${w%%=*} ;;
            esac
        done
        local options
        case $request in
            --list) options='--null -0 --json --from-desktop' ;;
            --disk-info) options='--json --from-desktop' ;;
            --usage) options='--depth --apparent --json --from-desktop' ;;
            --undo) options='--from-desktop' ;;
            *) options='--help -h --version -V --from-desktop --list --disk-info --usage --undo' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # A Quick Clean request: "?QR FOLDER,PATTERNS", the folder completed after "?QR ".
    if [[ $cur == \?[Qq][RrKk]* ]]; then
        local head=${cur:0:4} folder=${cur:4}
        if [[ $folder != *,* ]]; then
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$folder"))
            COMPREPLY=("${COMPREPLY[@]/#/$head}")
            compopt -o nospace
        fi
        return
    fi

    local w
    for w in "${words[@]:1:cword-1}"; do
        [[ $w == --disk-info ]] && { _filedir -d; return; }
    done
    COMPREPLY=($(compgen -W '"?QR " "?QK "' -- "$cur"))
    compopt -o nospace
} &&
    complete -F _tidymoor tidymoor
