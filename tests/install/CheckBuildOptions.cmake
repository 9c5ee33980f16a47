# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.22)
# Configures a second build with other values of the build options, compiles only the files
# that use them, and finds the values in the compiled code and the configured files.
# In: SOURCE_DIR, PROBE_DIR, CXX, QT_DIR, APPSTREAM_ID.
set(mail "probe-mail@tidymoor.invalid")
set(page "https://probe.tidymoor.invalid/page/")
set(prefix "/opt/tidymoor-probe")

file(REMOVE_RECURSE "${PROBE_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${PROBE_DIR}" -G Ninja
                        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
                        -DCMAKE_CXX_COMPILER=${CXX} -DQt6_DIR=${QT_DIR}
                        -DTIDYMOOR_SUPPORT_MAIL=${mail} -DTIDYMOOR_WEB_PAGE=${page}
                        -DCMAKE_INSTALL_PREFIX=${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the probe build failed:\n${out}${err}")
endif()

set(help_object shell/CMakeFiles/tidymoor_shell.dir/ProductInfo.cpp.o)
set(folder_object search/CMakeFiles/tidymoor_search.dir/ProgramFolder.cpp.o)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${PROBE_DIR}" --target ${help_object}
                        ${folder_object}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compiling the probe objects failed:\n${out}${err}")
endif()

set(failures "")
# Qt keeps a QStringLiteral as UTF-16.
function(expect_literal object text)
    file(STRINGS "${PROBE_DIR}/${object}" found ENCODING UTF-16LE)
    string(FIND "${found}" "${text}" at)
    if(at EQUAL -1)
        set(failures "${failures}${object} does not hold \"${text}\"\n" PARENT_SCOPE)
    endif()
endfunction()
expect_literal(${help_object} "${mail}")
expect_literal(${help_object} "${page}")
expect_literal(${folder_object} "${prefix}/share/tidymoor")

file(READ "${PROBE_DIR}/${APPSTREAM_ID}.metainfo.xml" metainfo)
string(FIND "${metainfo}" "<url type=\"homepage\">${page}</url>" at)
if(at EQUAL -1)
    string(APPEND failures "the metainfo file does not name ${page}\n")
endif()
file(READ "${PROBE_DIR}/tidymoor.1" manpage)
string(FIND "${manpage}" "${prefix}/share/tidymoor" at)
if(at EQUAL -1)
    string(APPEND failures "the manual page does not name ${prefix}/share/tidymoor\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the build options reach the code")
