# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# The uninstall target's script: removes each file that install_manifest.txt
# lists, then each folder that the install made (GULVANE_CREATED_DIRS_FILE,
# written by RecordCreatedDirs.cmake) where it is empty, the deepest first. A
# folder that was there before the install, such as PREFIX/share, stays.
if(NOT EXISTS "${GULVANE_MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${GULVANE_MANIFEST} is missing (no install from this build folder)")
endif()
file(STRINGS "${GULVANE_MANIFEST}" files)
foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    else()
        message(STATUS "Already gone: ${file}")
    endif()
endforeach()

set(created "")
if(EXISTS "${GULVANE_CREATED_DIRS_FILE}")
    file(STRINGS "${GULVANE_CREATED_DIRS_FILE}" created)
endif()
# The longest path first: a folder's subfolders go before it.
list(SORT created ORDER DESCENDING)
set(kept "")
foreach(dir IN LISTS created)
    if(NOT IS_DIRECTORY "${dir}")
        continue()
    endif()
    file(GLOB entries LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
    if(entries)
        message(STATUS "Keeping ${dir}: it holds other files")
        list(APPEND kept "${dir}")
    else()
        message(STATUS "Removing ${dir}")
        file(REMOVE_RECURSE "${dir}")
    endif()
endforeach()
list(JOIN kept "\n" text)
if(kept)
    file(WRITE "${GULVANE_CREATED_DIRS_FILE}" "${text}\n")
else()
    file(REMOVE "${GULVANE_CREATED_DIRS_FILE}")
endif()
