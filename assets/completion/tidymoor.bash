# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tidymoor: its options, and folders where a request takes a folder.

# Folders that begin with $2, each after $1, left open for the comma and the patterns.
_tidymoor_folders() {
    local IFS=$'\n' folder
    COMPREPLY=()
    for folder in $(compgen -d -- "$2"); do
        COMPREPLY+=("$1$folder/")
    done
    compopt -o nospace 2>/dev/null
}

_tidymoor() {
    local cur prev words cword
    _init_completion -n = || return

    case $prev in
        --usage | --disk-info | --clean | --schedule | --duplicates)
            _filedir -d
            return
            ;;
        --every)
            COMPREPLY=($(compgen -W 'day week month' -- "$cur"))
            return
            ;;
        --older-than)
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
                # --list after --clean is that clean's own choice, not the request.
                --clean | --schedule | --unschedule | --duplicates) request=$w ;;
                --list | --disk-info | --usage | --usage=* | --undo)
                    [[ $request == --clean || $request == --schedule ]] || request=${w%%=*} ;;
            esac
        done
        local options
        case $request in
            --list) options='--null -0 --json --from-desktop' ;;
            --disk-info) options='--json --from-desktop' ;;
            --usage) options='--depth --apparent --json --from-desktop' ;;
            --undo | --unschedule) options='--from-desktop' ;;
            --duplicates) options='--contents --null -0 --json --from-desktop' ;;
            --clean) options='--delete --list --browser-cache --empty-files --older-than
                              --from-desktop' ;;
            --schedule) options='--browser-cache --empty-files --older-than --every
                                 --from-desktop' ;;
            # The options may come in any order: a modifier before its request is sound.
            *) options='--help --version --from-desktop --list --null --json --disk-info
                        --usage --depth --apparent --undo --clean --delete --browser-cache
                        --empty-files --older-than --schedule --every --unschedule
                        --duplicates --contents' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # A Quick Clean request, "?QR FOLDER,PATTERNS": the folder is completed after "?QR ", in
    # one quoted word or with "?QR" as a word of its own (the words are joined by blanks).
    if [[ $prev == \?[Qq][RrKk] && $cur != *,* ]]; then
        _tidymoor_folders "" "$cur"
        return
    fi
    local quote=""
    [[ $cur == [\"\']* ]] && quote=${cur:0:1}
    local request=${cur#"$quote"}
    if [[ $request == \?[Qq][RrKk]?* ]]; then
        [[ $request == *,* ]] || _tidymoor_folders "$quote${request:0:4}" "${request:4}"
        return
    fi

    local w
    for w in "${words[@]:1:cword-1}"; do
        case $w in
            --disk-info | --clean | --schedule | --duplicates) _filedir -d; return ;;
        esac
    done
    COMPREPLY=($(compgen -W '?QR ?QK' -- "$cur"))
} &&
    complete -F _tidymoor tidymoor
