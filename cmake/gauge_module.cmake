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
        # Pictures come from the artwork generator's output folder.
        target_include_directories(${target} PRIVATE ${GAUGE_ARTWORK_DIR} ${PROJECT_SOURCE_DIR})
        file(GLOB pictures ${GAUGE_ARTWORK_DIR}/*.bmp ${GAUGE_ARTWORK_DIR}/*_pictures.rc)
        set_source_files_properties(${ARG_RC} PROPERTIES OBJECT_DEPENDS "${pictures}")
    else()
        add_library(${target} STATIC ${ARG_SOURCES} ${GAUGE_FRAME_SOURCES})
        target_link_libraries(${target} PUBLIC gauge_code_flags PRIVATE project_warnings)
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    endif()
endfunction()
