# giflib, for the GIFs gaugeview writes: built for this build's target from
# Debian's source package (fetched into build/sources/giflib by
# scripts/fetch-sources.sh, which ./build.sh runs), the Debian patches
# applied, linked statically. Debian's own binary packages are for Linux
# only; the Windows build needs it compiled by the cross compiler.
#
# Target `giflib`: the encoder and the decoder (the tests read GIFs back).

set(GAUGE_SOURCES_DIR "${PROJECT_SOURCE_DIR}/build/sources"
    CACHE PATH "folder holding the Debian source packages (scripts/fetch-sources.sh)")

file(GLOB giflib_dsc "${GAUGE_SOURCES_DIR}/giflib/giflib_*.dsc")
list(LENGTH giflib_dsc giflib_dsc_count)
if(NOT giflib_dsc_count EQUAL 1)
    message(FATAL_ERROR "${GAUGE_SOURCES_DIR}/giflib should hold one giflib source package "
                        "(.dsc), it holds ${giflib_dsc_count}: run scripts/fetch-sources.sh")
endif()

# Unpacked once for each source package: dpkg-source checks the files against
# the .dsc and applies the Debian patches.
set(giflib_src "${CMAKE_BINARY_DIR}/giflib-src")
set(giflib_stamp "${giflib_src}/.unpacked-from")
set(giflib_unpacked "")
if(EXISTS "${giflib_stamp}")
    file(READ "${giflib_stamp}" giflib_unpacked)
endif()
if(NOT giflib_unpacked STREQUAL giflib_dsc)
    file(REMOVE_RECURSE "${giflib_src}")
    execute_process(COMMAND dpkg-source -x "${giflib_dsc}" "${giflib_src}"
                    RESULT_VARIABLE giflib_status OUTPUT_QUIET ERROR_VARIABLE giflib_errors)
    if(NOT giflib_status EQUAL 0)
        message(FATAL_ERROR "dpkg-source could not unpack ${giflib_dsc}:\n${giflib_errors}")
    endif()
    file(WRITE "${giflib_stamp}" "${giflib_dsc}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${giflib_dsc}")

add_library(giflib STATIC
    ${giflib_src}/egif_lib.c
    ${giflib_src}/dgif_lib.c
    ${giflib_src}/gif_err.c
    ${giflib_src}/gifalloc.c
    ${giflib_src}/gif_hash.c
    ${giflib_src}/openbsd-reallocarray.c)
target_include_directories(giflib SYSTEM PUBLIC ${giflib_src})
set_target_properties(giflib PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
# Not our code: its own warnings are Debian's and upstream's affair.
target_compile_options(giflib PRIVATE -w)
