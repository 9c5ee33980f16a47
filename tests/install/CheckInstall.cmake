# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.22)
# Installs the build into a staging folder and checks what the package will hold.
# In: BUILD_DIR, SOURCE_DIR, STAGE, VERSION, APPSTREAM_ID.
set(failures "")
macro(fail text)
    string(APPEND failures "${text}\n")
endmacro()

# Runs a program without a shell and without a display; its output in <prefix>_out, its
# errors in <prefix>_err, its exit code in <prefix>_rc.
function(run prefix)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=QT_QPA_PLATFORM ${ARGN}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    set(${prefix}_out "${out}" PARENT_SCOPE)
    set(${prefix}_err "${err}" PARENT_SCOPE)
    set(${prefix}_rc "${rc}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${STAGE}")
run(install ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${STAGE}")
if(NOT install_rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${install_out}${install_err}")
endif()

set(program "${STAGE}/bin/tidymoor")
set(manpage "${STAGE}/share/man/man1/tidymoor.1")
set(desktop "${STAGE}/share/applications/${APPSTREAM_ID}.desktop")
set(completions "${STAGE}/share/bash-completion/completions/tidymoor"
                "${STAGE}/share/zsh/vendor-completions/_tidymoor"
                "${STAGE}/share/fish/vendor_completions.d/tidymoor.fish")
set(metainfo "${STAGE}/share/metainfo/${APPSTREAM_ID}.metainfo.xml")
foreach(file IN ITEMS "${program}" "${manpage}" "${desktop}" "${metainfo}" ${completions}
                      "${STAGE}/share/tidymoor/TM.ini" "${STAGE}/share/tidymoor/Groups.dat"
                      "${STAGE}/share/icons/hicolor/256x256/apps/tidymoor.png")
    if(NOT EXISTS "${file}")
        fail("not installed: ${file}")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()

# Each validator: silent on a sound file (a hint or a warning counts).
run(groff groff -man -ww -z "${manpage}")
if(NOT groff_rc EQUAL 0 OR NOT groff_out STREQUAL "" OR NOT groff_err STREQUAL "")
    fail("groff -man -ww -z ${manpage}:\n${groff_out}${groff_err}")
endif()
run(desktop desktop-file-validate "${desktop}")
if(NOT desktop_rc EQUAL 0 OR NOT desktop_out STREQUAL "" OR NOT desktop_err STREQUAL "")
    fail("desktop-file-validate:\n${desktop_out}${desktop_err}")
endif()
# The id's capital letters are the one pedantic remark allowed: the id was chosen so, in the
# reverse-domain form with the product's name that the desktop uses.
run(appstream appstreamcli validate --no-net --pedantic "${metainfo}")
string(REGEX REPLACE "P: [^:\n]*:[0-9]+: cid-contains-uppercase-letter[^\n]*\n" ""
       appstream_left "${appstream_out}")
string(REGEX REPLACE "Validation was successful: pedantic: 1" "Validation was successful."
       appstream_left "${appstream_left}")
string(STRIP "${appstream_left}" appstream_left)
if(NOT appstream_rc EQUAL 0 OR NOT appstream_left MATCHES "^(✔ )?Validation was successful\\.$")
    fail("appstreamcli validate --no-net --pedantic:\n${appstream_out}${appstream_err}")
endif()

# The installed program runs without a display and tells the project's version, then its
# copyright and licence.
run(version "${program}" --version)
if(NOT version_rc EQUAL 0 OR NOT version_out MATCHES "^Tidymoor ${VERSION}\nCopyright \\(C\\) "
   OR NOT version_out MATCHES "\nLicense GPLv3\\+: ")
    fail("${program} --version gave ${version_rc}: '${version_out}' '${version_err}'")
endif()
file(READ "${SOURCE_DIR}/debian/copyright" copyright)
if(NOT copyright MATCHES "\nLicense: GPL-3.0-or-later\n" OR NOT EXISTS "${SOURCE_DIR}/COPYING")
    fail("debian/copyright or COPYING does not give the GPL-3.0-or-later")
endif()

# The same version in the package's changelog, the newest release of the software centre's
# entry and the manual page.
file(STRINGS "${SOURCE_DIR}/debian/changelog" changelog LIMIT_COUNT 1)
if(NOT changelog MATCHES "^tidymoor \\(${VERSION}(-[0-9]+)?\\) ")
    fail("debian/changelog begins with '${changelog}', not version ${VERSION}")
endif()
file(READ "${metainfo}" metainfo_text)
if(NOT metainfo_text MATCHES "<releases>[ \n]*<release version=\"([^\"]*)\"")
    fail("no release in ${metainfo}")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the newest release in ${metainfo} is ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
file(READ "${desktop}" desktop_text)
if(NOT metainfo_text MATCHES "<launchable type=\"desktop-id\">${APPSTREAM_ID}.desktop</launchable>")
    fail("${metainfo} does not launch ${APPSTREAM_ID}.desktop")
endif()
if(NOT metainfo_text MATCHES "<project_license>GPL-3.0-or-later</project_license>")
    fail("${metainfo} does not give the GPL-3.0-or-later")
endif()
# Only the desktop entry asks for a failure's box.
if(NOT desktop_text MATCHES "\nExec=tidymoor --from-desktop\n")
    fail("${desktop} does not start tidymoor --from-desktop")
endif()

# The package is built with what the install script installs for building.
file(READ "${SOURCE_DIR}/scripts/install-deps.sh" deps)
file(READ "${SOURCE_DIR}/debian/control" control)
if(NOT deps MATCHES "\nbuild=\\(([^)]*)\\)")
    fail("no build=(...) list in scripts/install-deps.sh")
endif()
separate_arguments(build_packages UNIX_COMMAND "${CMAKE_MATCH_1}")
if(NOT control MATCHES "\nBuild-Depends:([^\n]*(\n[ \t][^\n]*)*)")
    fail("no Build-Depends in debian/control")
endif()
string(REGEX REPLACE "\\([^)]*\\)" "" build_depends "${CMAKE_MATCH_1}")
string(REGEX REPLACE "[ \t\n]+" "" build_depends "${build_depends}")
string(REPLACE "," ";" build_depends "${build_depends}")
list(REMOVE_ITEM build_packages g++) # build-essential's, implied by every Build-Depends
foreach(package IN LISTS build_packages)
    if(NOT package IN_LIST build_depends)
        fail("debian/control's Build-Depends lack ${package} of scripts/install-deps.sh")
    endif()
endforeach()

# Every option the help lists is in the manual page.
run(help "${program}" --help)
run(rendered groff -man -Tascii -P-cbou "${manpage}")
string(REGEX MATCHALL "\n  (-[A-Za-z], |    )--[a-z-]+" options "${help_out}")
if(NOT options)
    fail("no options in tidymoor --help:\n${help_out}")
endif()
foreach(option IN LISTS options)
    string(REGEX REPLACE ".*(--[a-z-]+)$" "\\1" option "${option}")
    if(NOT rendered_out MATCHES "[^a-z-]${option}([^a-z-]|$)")
        fail("the manual page has no entry for ${option}")
    endif()
endforeach()
# The help fits a terminal of 80 columns.
string(REPLACE "\n" ";" help_lines "${help_out}")
foreach(line IN LISTS help_lines)
    string(LENGTH "${line}" width)
    if(width GREATER 80)
        fail("a --help line of ${width} columns: ${line}")
    endif()
endforeach()

# Every request of the table (the help's usage lists them all) is in the manual's SYNOPSIS.
string(REGEX MATCH "\nSYNOPSIS\n.*\nDESCRIPTION\n" synopsis "${rendered_out}")
string(REGEX MATCHALL "\n  tidymoor (--[a-z-]+|\"\\?Q)" requests "${help_out}")
if(NOT requests OR NOT synopsis)
    fail("no requests in tidymoor --help, or no SYNOPSIS in the manual page")
endif()
foreach(request IN LISTS requests)
    string(REGEX REPLACE "^\n  tidymoor \"?" "" request "${request}")
    string(REPLACE "?" "\\?" pattern "${request}")
    if(NOT synopsis MATCHES "tidymoor \"?${pattern}")
        fail("the manual's SYNOPSIS lacks the request ${request}")
    endif()
endforeach()

# Each shell's completion knows every option of the help, and reads as sound to its shell.
foreach(completion IN LISTS completions)
    file(READ "${completion}" completion_text)
    foreach(option IN LISTS options)
        string(REGEX REPLACE ".*--([a-z-]+)$" "\\1" name "${option}")
        if(NOT completion_text MATCHES "--${name}[^a-z-]" AND NOT completion_text MATCHES "-l ${name}[^a-z-]")
            fail("${completion} does not complete --${name}")
        endif()
    endforeach()
endforeach()
foreach(shell_file IN ITEMS "bash;0" "zsh;1" "fish;2")
    list(GET shell_file 0 shell)
    list(GET shell_file 1 index)
    list(GET completions ${index} completion)
    find_program(shell_program ${shell})
    if(shell_program)
        run(syntax "${shell_program}" -n "${completion}")
        if(NOT syntax_rc EQUAL 0)
            fail("${shell} -n ${completion}:\n${syntax_out}${syntax_err}")
        endif()
    endif()
    unset(shell_program CACHE)
endforeach()

foreach(word IN ITEMS "EXIT STATUS" "ENVIRONMENT" "FILES" "EXAMPLES" "TIDYMOOR_HOME"
                      "TIDYMOOR_THREADS" "XDG_DATA_HOME" "TM.ini" "Groups.dat" "temp.doc")
    if(NOT rendered_out MATCHES "${word}")
        fail("the manual page does not mention ${word}")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "installed tree in ${STAGE} checked")
