# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# Run by the install, before it puts any file in place (cmake --install and
# the install target alike): the folders on the way to each destination that
# do not exist yet are written to GULVANE_CREATED_DIRS_FILE, together with
# those of an earlier install that are still there. The uninstall target
# removes these and no other folder.
#
# destinations: the install's destination folders, relative to the prefix or
# absolute.
set(created "")
if(EXISTS "${GULVANE_CREATED_DIRS_FILE}")
    file(STRINGS "${GULVANE_CREATED_DIRS_FILE}" earlier)
    foreach(dir IN LISTS earlier)
        if(IS_DIRECTORY "${dir}")
            list(APPEND created "${dir}")
        endif()
    endforeach()
endif()
foreach(destination IN LISTS destinations)
    if(IS_ABSOLUTE "${destination}")
        set(dir "$ENV{DESTDIR}${destination}")
    else()
        set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    cmake_path(NORMAL_PATH dir)
    string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
    # Up from the destination to the first folder that exists.
    while(NOT IS_DIRECTORY "${dir}")
        list(APPEND created "${dir}")
        cmake_path(GET dir PARENT_PATH parent)
        if(parent STREQUAL dir)
            break()
        endif()
        set(dir "${parent}")
    endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" text)
file(WRITE "${GULVANE_CREATED_DIRS_FILE}" "${text}\n")
