# The Windows build's side of the pictures: they are drawn by the host build
# (the artwork generator is a host program), and every build of a library
# here first brings them up to date there, so an edited picture is never
# left out of a library built from any preset or target.
#
# gauge_pictures_current: asks the host build for its `pictures` target. The
# generator rewrites only the pictures whose bytes change, and Ninja looks at
# them again after the step, so only the libraries that embed a changed
# picture are rebuilt.
include(${PROJECT_SOURCE_DIR}/cmake/picture_table.cmake)
read_picture_table()

cmake_path(GET GAUGE_ARTWORK_DIR PARENT_PATH artwork_build)
cmake_path(GET artwork_build PARENT_PATH host_build)
set(GAUGE_HOST_BUILD_DIR ${host_build} CACHE PATH "the host build that draws the pictures")
if(NOT EXISTS ${GAUGE_HOST_BUILD_DIR}/CMakeCache.txt)
    message(FATAL_ERROR "GAUGE_HOST_BUILD_DIR (${GAUGE_HOST_BUILD_DIR}) holds no host build, "
                        "where the libraries' pictures are drawn: configure the host preset "
                        "there first (./build.sh does both)")
endif()
set(GAUGE_PYTHON /usr/bin/python3 CACHE FILEPATH "the Python with pefile that checks the libraries")

set(drawn "")
foreach(library IN LISTS GAUGE_PICTURE_LIBRARIES)
    picture_fragment_name(${library} fragment)
    list(APPEND drawn ${GAUGE_ARTWORK_DIR}/${fragment})
endforeach()
list(TRANSFORM GAUGE_PICTURE_FILES PREPEND ${GAUGE_ARTWORK_DIR}/ OUTPUT_VARIABLE drawn_pictures)
add_custom_target(gauge_pictures_current
    COMMAND ${CMAKE_COMMAND} --build ${GAUGE_HOST_BUILD_DIR} --target pictures frame_facts_json
    BYPRODUCTS ${drawn} ${drawn_pictures} ${GAUGE_HOST_BUILD_DIR}/frame_facts.json
    COMMENT "Bringing the pictures of the host build up to date"
    USES_TERMINAL)

# The resource files of one library: its pictures and its resource lines.
function(gauge_library_pictures library out)
    picture_fragment_name(${library} fragment)
    set(files ${GAUGE_ARTWORK_DIR}/${fragment})
    foreach(picture IN LISTS GAUGE_PICTURES_${library})
        list(APPEND files ${GAUGE_ARTWORK_DIR}/${picture})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
