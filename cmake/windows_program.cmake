# add_program_resources(<target> <description>): the resources each program
# of the kit carries (cmake/program/): the icon the artwork build draws from
# the dial (gaugeview.ico), a version resource and a manifest (common
# controls 6, per-monitor DPI awareness, the Windows versions it knows).
# The version is the release's, from frame/module_versions.h; the copyright
# is the line of LICENSE that gives it, also given to the program's code as
# PROGRAM_COPYRIGHT_TEXT (Help > About shows it). Nothing on other builds.

set(program_versions ${PROJECT_SOURCE_DIR}/frame/module_versions.h)
set(program_licence ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${program_versions} ${program_licence})

function(add_program_resources target description)
    if(NOT WIN32)
        return()
    endif()
    file(STRINGS ${program_versions} line REGEX "^#define GAUGE_RELEASE_VERSION_TEXT ")
    if(NOT line MATCHES "\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
        message(FATAL_ERROR "${program_versions}: no GAUGE_RELEASE_VERSION_TEXT \"a.b.c.d\"")
    endif()
    set(PROGRAM_VERSION_TEXT "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
    set(PROGRAM_VERSION_WORDS "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
    file(STRINGS ${program_licence} PROGRAM_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
    if(NOT PROGRAM_COPYRIGHT)
        message(FATAL_ERROR "${program_licence}: no line beginning \"Copyright \"")
    endif()
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    get_target_property(suffix ${target} SUFFIX)
    set(PROGRAM_NAME ${name})
    set(PROGRAM_FILE ${name}${suffix})
    set(PROGRAM_PRODUCT "gaugeview")
    set(PROGRAM_DESCRIPTION "${description}")
    set(PROGRAM_ICON ${GAUGE_ARTWORK_DIR}/gaugeview.ico)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
    set(PROGRAM_MANIFEST ${dir}/${PROGRAM_FILE}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program/program.manifest.in ${PROGRAM_MANIFEST}
                   @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program/program.rc.in ${dir}/${PROGRAM_FILE}.rc
                   @ONLY)
    set_source_files_properties(${dir}/${PROGRAM_FILE}.rc PROPERTIES
                                OBJECT_DEPENDS "${PROGRAM_ICON};${PROGRAM_MANIFEST}")
    target_sources(${target} PRIVATE ${dir}/${PROGRAM_FILE}.rc)
    target_compile_definitions(${target} PRIVATE "PROGRAM_COPYRIGHT_TEXT=\"${PROGRAM_COPYRIGHT}\"")
endfunction()
