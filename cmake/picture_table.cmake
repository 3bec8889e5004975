# The picture table (gauge_facts/picture_table.h) as the build reads it: which
# .bmp files the artwork generator writes, and which of them each library
# embeds. Read by the host build (what artwork_gen writes) and the Windows
# build (what each library's resources depend on), so both read it alike.
#
# A row reads
#   inline constexpr Picture NAME = {"<library>.gau", 0x<id>, "<file>.bmp", ...
# A picture's file name is lower-case letters, digits and underscores,
# beginning with a letter, then ".bmp"; a row that breaks the form or the
# rule stops the configuration with the table's line.

set(GAUGE_PICTURE_TABLE ${PROJECT_SOURCE_DIR}/gauge_facts/picture_table.h)
set(GAUGE_PICTURE_NAME_RULE
    "lower-case letters, digits and underscores, beginning with a letter, then .bmp")

# Sets, in the caller's scope:
#   GAUGE_PICTURE_FILES      every .bmp file, in table order
#   GAUGE_PICTURE_LIBRARIES  every library file, in first use
#   GAUGE_PICTURES_<library> the .bmp files of <library> (e.g. GAUGE_PICTURES_Vexlo.gau)
function(read_picture_table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAUGE_PICTURE_TABLE})
    file(READ ${GAUGE_PICTURE_TABLE} text)
    # One list item a line: what CMake would take for list syntax is masked.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${GAUGE_PICTURE_TABLE})
    set(files "")
    set(libraries "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^inline constexpr Picture ([A-Za-z0-9_]+) *=")
            continue()
        endif()
        set(entry ${CMAKE_MATCH_1})
        if(entry STREQUAL "ALL")
            continue()
        endif()
        if(NOT line MATCHES "= *{\"([A-Za-z0-9_]+\\.gau)\", 0x[0-9A-Fa-f]+, \"([^\"]*)\"")
            message(FATAL_ERROR "${shown}:${number}: ${entry}: the row does not read "
                "{\"<library>.gau\", 0x<id>, \"<file>.bmp\", <width>, <height>, <see-through>}")
        endif()
        set(library ${CMAKE_MATCH_1})
        set(picture ${CMAKE_MATCH_2})
        if(NOT picture MATCHES "^[a-z][a-z0-9_]*\\.bmp$")
            message(FATAL_ERROR "${shown}:${number}: ${entry}: the picture name \"${picture}\" "
                "breaks the rule: ${GAUGE_PICTURE_NAME_RULE}")
        endif()
        if(picture IN_LIST files)
            message(FATAL_ERROR "${shown}:${number}: ${entry}: \"${picture}\" is named twice")
        endif()
        list(APPEND files ${picture})
        if(NOT library IN_LIST libraries)
            list(APPEND libraries ${library})
        endif()
        list(APPEND of_${library} ${picture})
    endforeach()
    set(GAUGE_PICTURE_FILES ${files} PARENT_SCOPE)
    set(GAUGE_PICTURE_LIBRARIES ${libraries} PARENT_SCOPE)
    foreach(library IN LISTS libraries)
        set(GAUGE_PICTURES_${library} ${of_${library}} PARENT_SCOPE)
    endforeach()
endfunction()

# "Vexlo.gau" -> "Vexlo_pictures.rc", the resource lines artwork_gen writes
# for a library.
function(picture_fragment_name library out)
    string(REGEX REPLACE "\\.gau$" "_pictures.rc" name ${library})
    set(${out} ${name} PARENT_SCOPE)
endfunction()
