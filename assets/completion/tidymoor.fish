# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for tidymoor: its options, and folders where a request takes a folder.

complete -c tidymoor -f
complete -c tidymoor -s h -l help -d 'Show the help'
complete -c tidymoor -s V -l version -d 'Print the name, version and licence'
complete -c tidymoor -l from-desktop -d 'Started by the desktop entry: failures also in a box'
complete -c tidymoor -n "not __fish_seen_argument -l disk-info -l usage -l undo" -l list -d 'List what a Quick Clean request would remove'
complete -c tidymoor -n "not __fish_seen_argument -l list -l usage -l undo" -l disk-info -d 'How full the drive is and its cluster waste'
complete -c tidymoor -n "not __fish_seen_argument -l list -l disk-info -l undo" -l usage -x -a '(__fish_complete_directories)' -d 'Bytes of FOLDER and each folder below it'
complete -c tidymoor -n "not __fish_seen_argument -l list -l disk-info -l usage" -l undo -d 'Put back what the last run sent to the trash'
complete -c tidymoor -n "__fish_seen_argument -l list -l duplicates" -s 0 -l null -d 'Exact path bytes, each ended by a NUL'
complete -c tidymoor -n "__fish_seen_argument -l list -l disk-info -l usage -l duplicates" -l json -d 'One JSON document instead of lines'
complete -c tidymoor -n "__fish_seen_argument -l usage" -l depth -x -a '0 1 2 3 4 5' -d 'Folders down to N levels below'
complete -c tidymoor -n "__fish_seen_argument -l usage" -l apparent -d 'Apparent sizes instead of allocated bytes'
complete -c tidymoor -n "__fish_seen_argument -l disk-info" -x -a '(__fish_complete_directories)'
complete -c tidymoor -l clean -d 'Clean FOLDER of the PATTERN files, to the trash'
complete -c tidymoor -n "__fish_seen_argument -l clean" -l delete -d 'Delete the files instead of trashing them'
complete -c tidymoor -n "__fish_seen_argument -l clean -l schedule" -l browser-cache -d 'Also the caches of browsers not running'
complete -c tidymoor -n "__fish_seen_argument -l clean -l schedule" -l empty-files -d 'Also empty files no program relies on'
complete -c tidymoor -n "__fish_seen_argument -l clean -l schedule" -l older-than -x -d 'Only files unchanged for DAYS days'
complete -c tidymoor -l schedule -d 'Run that --clean every day, week or month'
complete -c tidymoor -n "__fish_seen_argument -l schedule" -l every -x -a 'day week month' -d 'How often the clean runs'
complete -c tidymoor -l unschedule -d 'Stop the scheduled Quick Clean'
complete -c tidymoor -l duplicates -d 'List the sets of duplicate files below FOLDER'
complete -c tidymoor -n "__fish_seen_argument -l duplicates" -l contents -d 'Sets of identical contents, whatever the names'
complete -c tidymoor -n "__fish_seen_argument -l clean -l schedule -l duplicates" -x -a '(__fish_complete_directories)'
# A Quick Clean request: "?QR " or "?QK " and then the folder, in one quoted word or after
# "?QR" as a word of its own (the words are joined by blanks).
function __tidymoor_request
    # Without its opening quote: fish quotes what it inserts itself.
    set -l token (string replace -r '^["\']' '' -- (commandline -ct))
    set -l previous (commandline -opc)[-1]
    if string match -qr '^\?[Qq][RrKk]$' -- $previous; and not string match -q '*,*' -- $token
        __fish_complete_directories $token
    else if string match -qr '^\?[Qq][RrKk].' -- $token; and not string match -q '*,*' -- $token
        set -l head (string sub -l 4 -- $token)
        for d in (__fish_complete_directories (string sub -s 5 -- $token))
            echo $head(string split -f1 \t -- $d)
        end
    else if not string match -q '*,*' -- $token
        printf '%s\n' '?QR ' '?QK '
    end
end
complete -c tidymoor -n "not __fish_seen_argument -l disk-info -l usage -l undo -l clean -l schedule -l unschedule -l duplicates" -x -a '(__tidymoor_request)'
