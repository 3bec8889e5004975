# add_gauge_module(<target> OUTPUT_NAME <file name> DEF <.def> RC <.rc> [IMAGE_BASE <address>]
#                  SOURCES <...>)
#
# Windows: links a .gau library without any language run-time: no C or C++
# library, no start files, an entry routine of our own, exports fixed by the
# .def file, PE header versions 4.0 so loaders of 1998 accept the image, and
# nothing in it that changes from one build to the next. IMAGE_BASE is the
# library's preferred load address; given here, it depends on no detail of the
# build (the linker would otherwise derive one from the output path it is
# handed, which differs between generators and folders). Each library has its
# own, so the panel can load all three without relocating any.
#
# Linux (32-bit): the same sources become a static library for the unit tests.

set(GAUGE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/module_frame.cpp)

function(add_gauge_module target)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME;DEF;RC;IMAGE_BASE" "SOURCES" ${ARGN})
    if(WIN32)
        add_library(${target} SHARED ${ARG_SOURCES} ${GAUGE_FRAME_SOURCES} ${ARG_DEF} ${ARG_RC})
        set_target_properties(${target} PROPERTIES
            PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${ARG_OUTPUT_NAME}
            LINKER_LANGUAGE CXX)
        target_compile_options(${target} PRIVATE
            -Os -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
            -fno-unwind-tables -fno-stack-protector -ffunction-sections -fdata-sections)
        target_link_options(${target} PRIVATE
            -nostdlib -nostartfiles -s
            -Wl,-e,_DllEntryPoint@12
            -Wl,--subsystem,windows:4.0
            -Wl,--major-os-version,4 -Wl,--minor-os-version,0
            -Wl,--disable-dynamicbase -Wl,--disable-nxcompat
            -Wl,--no-insert-timestamp -Wl,--gc-sections
            -Wl,--build-id=none)
        if(ARG_IMAGE_BASE)
            target_link_options(${target} PRIVATE -Wl,--image-base=${ARG_IMAGE_BASE})
        endif()
        target_link_libraries(${target} PRIVATE gauge_code_flags project_warnings)
        target_include_directories(${target} PRIVATE ${GAUGE_ARTWORK_DIR} ${PROJECT_SOURCE_DIR})
        # A library the picture table names takes its pictures from the
        # artwork generator's output folder, brought up to date before the
        # library is built; its resources depend on its own pictures only
        # (cmake/gauge_pictures_current.cmake). The bitmaps its records name
        # and those its resources hold must be the same ids: a library where
        # they differ is refused and removed. (The test fixtures, broken on
        # purpose, are not in the table.)
        if(DEFINED GAUGE_PICTURES_${ARG_OUTPUT_NAME}.gau)
            gauge_library_pictures(${ARG_OUTPUT_NAME}.gau pictures)
            set_source_files_properties(${ARG_RC} PROPERTIES OBJECT_DEPENDS "${pictures}")
            add_dependencies(${target} gauge_pictures_current)
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND ${GAUGE_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-gau-bitmaps.py
                        $<TARGET_FILE:${target}> ${GAUGE_HOST_BUILD_DIR}/frame_facts.json
                        ${GAUGE_PICTURE_TABLE}
                VERBATIM)
        endif()
    else()
        add_library(${target} STATIC ${ARG_SOURCES} ${GAUGE_FRAME_SOURCES})
        target_link_libraries(${target} PUBLIC gauge_code_flags PRIVATE project_warnings)
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    endif()
endfunction()
