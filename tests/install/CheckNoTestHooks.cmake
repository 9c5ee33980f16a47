# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.22)
# The program and its libraries carry none of the tests' ways in: the fake platform and the
# setters that put a test's answers in place of the kernel's or the display's.
# In: NM, FILES (the program and the libraries, separated by |).
set(forbidden FakePlatform SetOpenat2Disabled SetBeforeHoldHook SetColourDepthSource)
string(REPLACE "|" ";" files "${FILES}")
set(failures "")
foreach(file IN LISTS files)
    execute_process(COMMAND ${NM} -C "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE symbols
                    ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${NM} ${file} failed: ${err}")
    endif()
    foreach(name IN LISTS forbidden)
        string(FIND "${symbols}" "${name}" at)
        if(NOT at EQUAL -1)
            string(APPEND failures "${file} holds ${name}\n")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "no test hook in the program or its libraries")
