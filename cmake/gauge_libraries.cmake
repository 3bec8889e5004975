# The list of gauge libraries (scripts/gauge-libraries.txt) as CMake reads it.
# Sets GAUGE_LIBRARY_FOLDERS (in list order) and, for each folder,
# GAUGE_LIBRARY_FILE_<folder>, GAUGE_LIBRARY_VERSION_<folder> and
# GAUGE_LIBRARY_SHIPS_<folder> ("release" or "dist"). A line that does not
# read "<folder> <file>.gau <VERSION> release|dist" stops the configuration
# with the list's line and its number.

set(GAUGE_LIBRARY_LIST ${PROJECT_SOURCE_DIR}/scripts/gauge-libraries.txt)

macro(read_gauge_libraries)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAUGE_LIBRARY_LIST})
    # One list item a line, blank ones kept so that a line's number is its
    # place in the file; what CMake would take for list syntax is masked.
    file(READ ${GAUGE_LIBRARY_LIST} gauge_list_text)
    string(REPLACE ";" "<semicolon>" gauge_list_text "${gauge_list_text}")
    string(REPLACE "[" "<open>" gauge_list_text "${gauge_list_text}")
    string(REPLACE "]" "<close>" gauge_list_text "${gauge_list_text}")
    string(REPLACE "\n" ";" gauge_list_lines "${gauge_list_text}")
    set(GAUGE_LIBRARY_FOLDERS "")
    set(gauge_line_number 0)
    foreach(gauge_line IN LISTS gauge_list_lines)
        math(EXPR gauge_line_number "${gauge_line_number} + 1")
        string(REGEX REPLACE "\r$" "" gauge_line "${gauge_line}")
        if(gauge_line MATCHES "^#" OR gauge_line STREQUAL "")
            continue()
        endif()
        if(NOT gauge_line MATCHES
           "^([a-z][a-z0-9_]*) ([A-Za-z0-9_]+\\.gau) ([A-Z][A-Z0-9_]*) (release|dist)$")
            message(FATAL_ERROR "scripts/gauge-libraries.txt:${gauge_line_number}: the line "
                    "\"${gauge_line}\" does not read \"<folder> <file>.gau <VERSION> release|dist\"")
        endif()
        list(APPEND GAUGE_LIBRARY_FOLDERS ${CMAKE_MATCH_1})
        set(GAUGE_LIBRARY_FILE_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        set(GAUGE_LIBRARY_VERSION_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
        set(GAUGE_LIBRARY_SHIPS_${CMAKE_MATCH_1} ${CMAKE_MATCH_4})
    endforeach()
endmacro()

# Sets <out> to the text of RELEASE_GAUGES_TEXT, the gauges that ship to
# simmers, one "\n<file> <version>" each, the versions as the macros of
# frame/module_versions.h name them (the About box of the live window shows it).
function(release_gauges_text out)
    set(text "")
    foreach(folder IN LISTS GAUGE_LIBRARY_FOLDERS)
        if(GAUGE_LIBRARY_SHIPS_${folder} STREQUAL "release")
            string(APPEND text " \"\\n${GAUGE_LIBRARY_FILE_${folder}} \" "
                               "${GAUGE_LIBRARY_VERSION_${folder}}_VERSION_TEXT")
        endif()
    endforeach()
    set(${out} ${text} PARENT_SCOPE)
endfunction()

# Sets <out> to the rows of a C++ table of every gauge's version, in list
# order, one `{"<VERSION>", <VERSION>_VERSION_TEXT},` a line: the name the
# facts give it and the macro of frame/module_versions.h that holds it.
function(gauge_version_rows out)
    set(text "")
    foreach(folder IN LISTS GAUGE_LIBRARY_FOLDERS)
        set(version ${GAUGE_LIBRARY_VERSION_${folder}})
        string(APPEND text "{\"${version}\", ${version}_VERSION_TEXT},\n")
    endforeach()
    set(${out} ${text} PARENT_SCOPE)
endfunction()
