# A gauge written with scripts/new-gauge brings its example scenario,
# <folder>/scenario.txt: each listed gauge that has one gets a test that plays
# it on its library in dist/ (the shipped gauges have tests of their own above).
foreach(folder IN LISTS GAUGE_LIBRARY_FOLDERS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/scenario.txt)
        file(MAKE_DIRECTORY ${FRAMES_DIR}/${folder})
        wine_test(gaugeview_scenario_${folder}
            COMMAND ${run} -- ${DIST_DIR}/${GAUGE_LIBRARY_FILE_${folder}}
                    ${PROJECT_SOURCE_DIR}/${folder}/scenario.txt --out-dir ${FRAMES_DIR}/${folder})
    endif()
endforeach()
