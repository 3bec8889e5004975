# The Wine tests: the real gaugeview.exe on the real .gau files, in a Wine
# prefix of their own inside the build folder. Each Wine start costs seconds,
# so each gauge gets one run that checks its behaviour (the scenario's
# expectations) and writes frames, which panel_pixel_test then measures.

set(GAUGEVIEW_EXE "${PROJECT_SOURCE_DIR}/build/windows/panel_host/gaugeview.exe"
    CACHE FILEPATH "the gaugeview.exe that the Wine tests run")
set(GAUGEVIEW_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/build/windows/panel_host/fixtures"
    CACHE PATH "folder holding the broken gauge libraries of the error tests")

set(prefix ${CMAKE_BINARY_DIR}/wine-prefixes/panel_host)
set(run ${CMAKE_CURRENT_SOURCE_DIR}/run_gaugeview.sh ${prefix} ${GAUGEVIEW_EXE})
set(scenarios ${CMAKE_CURRENT_SOURCE_DIR}/scenarios)
set(panel ${FRAMES_DIR}/test_panel.png)

function(wine_test name)
    cmake_parse_arguments(ARG "" "" "SETS;NEEDS;COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "gaugeview_wine;${ARG_NEEDS}"
                                            TIMEOUT 300)
    if(ARG_SETS)
        set_tests_properties(${name} PROPERTIES FIXTURES_SETUP "${ARG_SETS}")
    endif()
endfunction()

# The first start creates the prefix; the others then find it made.
add_test(NAME gaugeview_wine_prefix COMMAND ${run} -- --help)
set_tests_properties(gaugeview_wine_prefix PROPERTIES FIXTURES_SETUP gaugeview_wine TIMEOUT 300)

add_executable(test_panel_picture test_panel_picture.cpp)
target_link_libraries(test_panel_picture PRIVATE panel_engine project_warnings)
target_include_directories(test_panel_picture PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME gaugeview_test_panel COMMAND test_panel_picture ${panel})
set_tests_properties(gaugeview_test_panel PROPERTIES FIXTURES_SETUP gaugeview_panel)

# The radar altimeter's scenario is written from its template and the tables
# its steps follow (make_vexlo_scenario.cpp).
add_executable(make_vexlo_scenario make_vexlo_scenario.cpp)
target_include_directories(make_vexlo_scenario PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(make_vexlo_scenario PRIVATE project_warnings)
set(vexlo_scenario ${CMAKE_CURRENT_BINARY_DIR}/scenarios/vexlo.txt)
add_custom_command(OUTPUT ${vexlo_scenario}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/scenarios
    COMMAND $<TARGET_FILE:make_vexlo_scenario> ${scenarios}/vexlo.txt.in ${vexlo_scenario}
    DEPENDS make_vexlo_scenario ${scenarios}/vexlo.txt.in
    COMMENT "Writing the radar altimeter's scenario")
add_custom_target(vexlo_scenario ALL DEPENDS ${vexlo_scenario})

wine_test(gaugeview_vexlo SETS gaugeview_frames
    COMMAND ${run} -- ${DIST_DIR}/Vexlo.gau ${vexlo_scenario} --out-dir ${FRAMES_DIR})
wine_test(gaugeview_flap_lights SETS gaugeview_frames NEEDS gaugeview_panel
    COMMAND ${run} -- ${DIST_DIR}/ferrow_LE_lights.gau ${scenarios}/flap_lights.txt
            --panel ${panel} --at 100,50 --out-dir ${FRAMES_DIR})
wine_test(gaugeview_pedestal SETS gaugeview_frames NEEDS gaugeview_panel
    COMMAND ${run} -- ${DIST_DIR}/Ostrel_PedestalLights.gau ${scenarios}/pedestal.txt
            --panel ${panel} --out-dir ${FRAMES_DIR})

# The shipped examples hold their own expectations. Their frames go to a folder
# of their own: some share names with the frames the pixel tests measure, and
# nothing orders these runs against those tests.
set(examples ${PROJECT_SOURCE_DIR}/examples)
set(example_frames ${FRAMES_DIR}/examples)
file(MAKE_DIRECTORY ${example_frames})
wine_test(gaugeview_example_approach
    COMMAND ${run} -- ${DIST_DIR}/Vexlo.gau ${examples}/approach.txt --out-dir ${example_frames})
wine_test(gaugeview_example_flap_lights
    COMMAND ${run} -- ${DIST_DIR}/ferrow_LE_lights.gau ${examples}/flap_lights.txt
            --out-dir ${example_frames})
wine_test(gaugeview_example_pedestal
    COMMAND ${run} -- ${DIST_DIR}/Ostrel_PedestalLights.gau ${examples}/pedestal.txt
            --panel ${examples}/sample_panel.png --out-dir ${example_frames})

# Bad input: a message naming the file (and line), a non-zero exit.
file(WRITE ${FRAMES_DIR}/not_a_library.gau "this is text, not a library\n")
set(fx ${GAUGEVIEW_FIXTURES_DIR})
wine_test(gaugeview_error_missing_library
    COMMAND ${run} --exit 2 --message "gaugeview: ${FRAMES_DIR}/nothing_here.gau: cannot open the gauge library: no such file"
            -- ${FRAMES_DIR}/nothing_here.gau)
wine_test(gaugeview_error_not_a_library
    COMMAND ${run} --exit 2 --message "${FRAMES_DIR}/not_a_library.gau: not a library that Windows can load"
            -- ${FRAMES_DIR}/not_a_library.gau)
wine_test(gaugeview_error_no_exports
    COMMAND ${run} --exit 2 --message "fixture_no_exports.gau: not a gauge library: it exports no record named Linkage"
            -- ${fx}/fixture_no_exports.gau)
wine_test(gaugeview_error_wrong_kind
    COMMAND ${run} --exit 2 --message "fixture_wrong_kind.gau: not a gauge library: Linkage gives module kind 0x12, a gauge library has 0x13"
            -- ${fx}/fixture_wrong_kind.gau)
wine_test(gaugeview_error_format_version
    COMMAND ${run} --exit 2 --message "fixture_bad_version.gau: the gauge header gives format version 600"
            -- ${fx}/fixture_bad_version.gau)
wine_test(gaugeview_error_bad_bitmap
    COMMAND ${run} --exit 2 --message "fixture_bad_bitmap.gau bitmap 0x1000: 24 bits a pixel"
            -- ${fx}/fixture_bad_bitmap.gau)
wine_test(gaugeview_error_missing_bitmap
    COMMAND ${run} --exit 2 --message "fixture_missing_bitmap.gau: element 0 (static image) names bitmap 0x1001, which the library does not hold"
            -- ${fx}/fixture_missing_bitmap.gau)
wine_test(gaugeview_error_unknown_service
    COMMAND ${run} --exit 3 --message "fixture_unknown_service.gau: the gauge called the panel service at offset 0x00, which gaugeview does not provide"
            -- ${fx}/fixture_unknown_service.gau --out ${FRAMES_DIR}/unknown_service.png)
wine_test(gaugeview_error_scenario_line
    COMMAND ${run} --exit 2 --message "${scenarios}/bad_line.txt:4: a number of updates -5 is out of range"
            -- ${fx}/fixture_good.gau ${scenarios}/bad_line.txt)
wine_test(gaugeview_error_missing_scenario
    COMMAND ${run} --exit 2 --message "${scenarios}/no_such.txt: cannot open the scenario file"
            -- ${fx}/fixture_good.gau ${scenarios}/no_such.txt)
wine_test(gaugeview_error_bad_panel
    COMMAND ${run} --exit 2 --message "${FRAMES_DIR}/not_a_library.gau: cannot read the picture"
            -- ${fx}/fixture_good.gau --panel ${FRAMES_DIR}/not_a_library.gau)
wine_test(gaugeview_error_failed_expectations
    COMMAND ${run} --exit 1
            --message "${scenarios}/failing.txt:3: expected the needle of bitmap 0x2006 to show 100, got 0"
            --message "${scenarios}/failing.txt:4: expected key event 0x1002C with value 0, but none was sent"
            -- ${DIST_DIR}/Vexlo.gau ${scenarios}/failing.txt)
wine_test(gaugeview_error_usage
    COMMAND ${run} --exit 2 --message "gaugeview: no gauge library given" --)

# The pixels of the frames written above, measured natively.
add_executable(panel_pixel_test pixel_test.cpp)
target_link_libraries(panel_pixel_test PRIVATE panel_engine GTest::gtest_main project_warnings)
target_include_directories(panel_pixel_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(panel_pixel_test PRIVATE FRAMES_DIR="${FRAMES_DIR}")
# One fixture name for all three frame-writing runs: a list value would not
# survive gtest_discover_tests' PROPERTIES, and the pixel tests would then race
# the runs that write their frames.
gtest_discover_tests(panel_pixel_test DISCOVERY_MODE PRE_TEST PROPERTIES FIXTURES_REQUIRED
    gaugeview_frames)
