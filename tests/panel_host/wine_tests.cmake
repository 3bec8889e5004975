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

# The gauge host, which holds the pictures, may use the addresses above
# 2 GiB (the PE header's flag).
get_filename_component(gaugeview_dir ${GAUGEVIEW_EXE} DIRECTORY)
add_test(NAME gaugeview_large_address_aware
         COMMAND sh -c "i686-w64-mingw32-objdump -p \"$1\" | grep -q 'large address aware'"
                 -- ${gaugeview_dir}/gaugehost.exe)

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
    COMMAND ${run} --exit 2 --message "${FRAMES_DIR}/not_a_library.gau: not a gauge library: it is a text file"
            -- ${FRAMES_DIR}/not_a_library.gau)
wine_test(gaugeview_error_no_exports
    COMMAND ${run} --exit 2 --message "fixture_no_exports.gau: not a gauge library: it exports no record named Linkage"
            -- ${fx}/fixture_no_exports.gau)
# Refused from its exports as the file holds them: its entry routine, which
# would leave a file behind, never runs.
wine_test(gaugeview_error_no_linkage_not_run
    COMMAND ${run} --exit 2 --no-file ${fx}/entry_writer.gau.ran
            --message "entry_writer.gau: not a gauge library: it exports no record named Linkage"
            -- ${fx}/entry_writer.gau)
wine_test(gaugeview_error_missing_dll
    COMMAND ${run} --exit 2
            --message "needs_absent.gau: not a gauge library: Windows cannot load it (error 126"
            --message "it needs absent_helper.dll, which Windows finds neither beside the library or gaugeview nor in the system folders nor on PATH"
            --message "link a gauge built with MinGW statically"
            -- ${fx}/needs_absent.gau)
wine_test(gaugeview_error_missing_dll_of_dll
    COMMAND ${run} --exit 2
            --message "needs_middle.gau: not a gauge library: Windows cannot load it (error 126"
            --message "it needs absent_helper.dll (which middle_helper.dll imports), which Windows finds neither"
            -- ${fx}/needs_middle.gau)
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
wine_test(gaugeview_error_panel_cfg_as_library
    COMMAND ${run} --exit 2
            --message "gaugeview: ${CMAKE_SOURCE_DIR}/examples/demo_panel/panel.cfg is a panel.cfg: it goes after --panel-cfg"
            -- ${CMAKE_SOURCE_DIR}/examples/demo_panel/panel.cfg --info)

# ---------------------------------------------------------------- bad input, as a user meets it
# The inputs: copies of the real libraries under names outside ASCII, and
# scenarios that are empty, binary, or ask the impossible (prepare_inputs.sh).
set(inputs ${CMAKE_CURRENT_BINARY_DIR}/inputs)
add_test(NAME gaugeview_inputs
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/prepare_inputs.sh ${inputs} ${DIST_DIR})
set_tests_properties(gaugeview_inputs PROPERTIES FIXTURES_SETUP gaugeview_inputs)
set(big_panel ${FRAMES_DIR}/panel_1600x1200.png)
add_test(NAME gaugeview_big_panel COMMAND test_panel_picture ${big_panel} 1600 1200)
set_tests_properties(gaugeview_big_panel PROPERTIES FIXTURES_SETUP gaugeview_big_panel)

# gaugeview_case(<name> <exit status> <checks>... -- <arguments>...): one row
# of the tables below, run in the inputs folder; the checks are those of
# run_gaugeview.sh, and every run also must end within a minute and print no
# carriage return.
function(gaugeview_case name status)
    wine_test(gaugeview_${name} NEEDS "gaugeview_inputs;gaugeview_panel;gaugeview_big_panel"
        COMMAND ${run} --exit ${status} --in ${inputs} ${ARGN})
endfunction()
set(V ${DIST_DIR}/Vexlo.gau)
set(F ${DIST_DIR}/ferrow_LE_lights.gau)
set(P ${DIST_DIR}/Ostrel_PedestalLights.gau)
set(device "whatever the folder or extension, not for a file")

# The usage, asked for as Windows programs are (/?) or as others are, for a
# gauge and for a panel window.
foreach(word IN ITEMS /? -h --help)
    gaugeview_case(help_${word} 0 --stdout "usage: gaugeview <file.gau>"
        --stdout "--panel-cfg <panel.cfg>" -- ${word})
    gaugeview_case(help_panel_cfg_${word} 0 --stdout "usage: gaugeview --panel-cfg <panel.cfg>"
        --stdout "--window-section" -- --panel-cfg x.cfg ${word})
endforeach()

# Names Windows takes for devices, for every file gaugeview reads or writes.
gaugeview_case(device_scenario_aux 2
    --message "aux.txt: cannot use this name for the scenario file: Windows takes aux.txt for its device AUX ${device}"
    -- ${F} aux.txt)
gaugeview_case(device_scenario_com1 2 --message "for its device COM1" -- ${F} com1.txt)
gaugeview_case(device_scenario_nul 2 --message "for its device NUL" -- ${F} NUL.txt)
gaugeview_case(device_scenario_in_folder 2
    --message "${inputs}/frames/Lpt1.txt: cannot use this name for the scenario file" -- ${F} ${inputs}/frames/Lpt1.txt)
gaugeview_case(device_library 2
    --message "aux.gau: cannot use this name for the gauge library: Windows takes aux.gau for its device AUX"
    -- aux.gau)
gaugeview_case(device_panel 2
    --message "con.png: cannot use this name for the panel picture" -- ${F} --panel con.png)
gaugeview_case(device_out 2 --message "aux.png: cannot use this name for the frame"
    --not "wrote" -- ${F} --out aux.png)
gaugeview_case(device_out_extensions 2 --message "for its device LPT9"
    --not "wrote" -- ${F} --out ${inputs}/frames/lpt9.tar.png)
gaugeview_case(device_out_dir 2 --message "${inputs}/nul: cannot use this name for the output folder"
    -- ${F} draw.txt --out-dir ${inputs}/nul)
# A frame's name joined to --out-dir with the separator the folder is
# written with.
gaugeview_case(out_dir_backslashes 0 --stdout "wrote frames\\joined\\frame.png"
    --file ${inputs}/frames/joined/frame.png -- ${F} draw.txt --out-dir "frames\\joined")
# A name part ending in a dot or a space: Windows would drop it and read or
# write the file without it, which is there.
gaugeview_case(trailing_dot_library 2
    --message "ferrow_LE_lights.gau.: cannot use this name for the gauge library: 'ferrow_LE_lights.gau.' ends in a dot, which Windows drops, so that it would use 'ferrow_LE_lights.gau' instead"
    -- ${F}.)
gaugeview_case(trailing_space_scenario 2
    --message "draw.txt : cannot use this name for the scenario file: 'draw.txt ' ends in a space"
    -- ${F} "${inputs}/draw.txt ")
gaugeview_case(trailing_dot_out 2 --message "cannot use this name for the frame: 'frames.' ends in a dot"
    --not "wrote" -- ${F} --out ${inputs}/frames./x.png)
gaugeview_case(device_draw 2
    --message "draw_aux.txt:2: aux.png: cannot use this name for the frame: Windows takes aux.png for its device AUX"
    --not "wrote" -- ${F} draw_aux.txt)
gaugeview_case(device_draw_in_folder 2 --message "draw_com3.txt:2: frames/Com3.PNG: cannot use this name for the frame"
    -- ${F} draw_com3.txt)

# A scenario from someone else writes no file outside the output folder: the
# line is refused with the rest of the text, before the frame above it.
gaugeview_case(draw_outside_out_dir 2
    --message "draw_climbs.txt:3: the frame ../climbed.png would be written outside the output folder: its '..' climbs out of the folder"
    --not "wrote" --no-file ${inputs}/climbed.png --no-file ${inputs}/climb/before.png
    -- ${F} draw_climbs.txt --out-dir ${inputs}/climb)

# A panel window's files: the panel.cfg, its background, its gauge libraries,
# the folder of libraries and the frame. The background and the library are
# listed (the frame is still written, status 1); the others stop the run.
set(dev ${inputs}/devices)
gaugeview_case(panel_cfg_device_aux 2
    --message "${dev}/aux.cfg: cannot use this name for the panel.cfg: Windows takes aux.cfg for its device AUX ${device}"
    --no-file ${dev}/aux_window.png
    -- --panel-cfg ${dev}/aux.cfg --gauges ${dev}/gauges --out ${dev}/aux_window.png)
gaugeview_case(panel_cfg_device_background 1
    --message "${dev}/nul_background.cfg:2: file=nul.bmp: nul.bmp: cannot use this name for the background bitmap: Windows takes nul.bmp for its device NUL ${device}"
    --stdout "1 of 1 gauges drawn" --file ${dev}/nul_window.png
    -- --panel-cfg ${dev}/nul_background.cfg --gauges ${dev}/gauges --out ${dev}/nul_window.png)
gaugeview_case(panel_cfg_device_gauge 1
    --message "${dev}/com1_gauge.cfg:3: gauge00=com1, 10, 10: com1.gau: cannot use this name for a gauge library: Windows takes com1.gau for its device COM1 ${device}"
    --stdout "1 of 2 gauges drawn" --file ${dev}/com1_window.png
    -- --panel-cfg ${dev}/com1_gauge.cfg --gauges ${dev}/gauges --out ${dev}/com1_window.png)
gaugeview_case(panel_cfg_device_gauges_folder 2
    --message "${dev}/Con: cannot use this name for the folder of gauge libraries"
    -- --panel-cfg ${dev}/com1_gauge.cfg --gauges ${dev}/Con --out ${dev}/con_window.png)
gaugeview_case(panel_cfg_device_out 2
    --message "${dev}/prn.png: cannot use this name for the frame" --not "wrote"
    -- --panel-cfg ${dev}/com1_gauge.cfg --gauges ${dev}/gauges --out ${dev}/prn.png)

# The GIF of --animate: a path outside ASCII (and an extension in capitals),
# a device, a write that fails.
gaugeview_case(gif_chinese 0 --stdout "animation: 1 pass drawn, 1 kept"
    --stdout "wrote ${inputs}/飞机/帧.GIF: 1 frame," --file ${inputs}/飞机/帧.GIF
    -- ${V} bom.txt --animate ${inputs}/飞机/帧.GIF)
gaugeview_case(gif_device 2 --message "com2.gif: cannot use this name for the animation"
    -- ${V} bom.txt --animate com2.gif)
gaugeview_case(gif_missing_folder 2
    --message "${inputs}/none/x.gif: cannot write the animation: no such folder"
    --not "wrote" --no-file ${inputs}/none/x.gif -- ${V} bom.txt --animate ${inputs}/none/x.gif)

# A frame is reported written only when it was.
gaugeview_case(write_device_full 2 --message "/dev/full: cannot write the frame: the disk is full"
    --not "wrote" -- ${F} --out /dev/full)
gaugeview_case(write_over_folder 2 --message "${inputs}/frames: cannot write the frame: it is a folder"
    -- ${F} --out ${inputs}/frames)
gaugeview_case(write_missing_folder 2 --message "${inputs}/none/x.png: cannot write the frame: no such folder"
    --no-file ${inputs}/none/x.png -- ${F} --out ${inputs}/none/x.png)

# Paths outside ASCII: a library, a scenario and frames in a folder named in
# Chinese; an accented library and frame.
gaugeview_case(path_chinese 0
    --stdout "${inputs}/飞机/场景.txt:3: wrote ${inputs}/飞机/帧/帧.png"
    --stdout "${inputs}/飞机/场景.txt: 1 of 1 expectations met, 1 frame written"
    --file ${inputs}/飞机/帧/帧.png
    -- ${inputs}/飞机/Vexlo.gau ${inputs}/飞机/场景.txt --out-dir ${inputs}/飞机/帧)
gaugeview_case(path_accented 0 --stdout "wrote ${inputs}/café/é.png" --file ${inputs}/café/é.png
    -- ${inputs}/café/Vexlo_é.gau --out ${inputs}/café/é.png)

# Output options: a missing folder is made; options a mode would ignore are
# errors or are honoured.
gaugeview_case(out_dir_made 0 --file ${inputs}/made/two/levels/frame.png
    -- ${F} draw.txt --out-dir ${inputs}/made/two/levels)
gaugeview_case(out_dir_blocked 2
    --message "${inputs}/plain/sub: cannot make the output folder: ${inputs}/plain is a file, not a folder"
    -- ${F} draw.txt --out-dir ${inputs}/plain/sub)
gaugeview_case(out_dir_without_scenario 0 --file ${inputs}/alone/ferrow_LE_lights.png
    -- ${F} --out-dir ${inputs}/alone)
gaugeview_case(out_with_scenario 2
    --message "gaugeview: --out names the one frame of a run without a scenario" -- ${F} draw.txt --out x.png)
gaugeview_case(at_without_panel 2
    --message "gaugeview: --at places the gauge on a --panel picture" -- ${V} --at 10,10)
gaugeview_case(at_outside_right 2
    --message "--at 800,0 puts the 302 by 302 gauge wholly outside the 800 by 600 panel picture, where nothing of it is drawn (x from -301 to 799 and y from -301 to 599 keep some of it on the panel)"
    -- ${V} --panel ${panel} --at 800,0)
gaugeview_case(at_outside_above 2 --message "--at 0,-302 puts the 302 by 302 gauge wholly outside"
    -- ${V} --panel ${panel} --at 0,-302)
gaugeview_case(at_partly_outside 0 --file ${inputs}/partly.png
    -- ${V} --panel ${panel} --at -301,599 --out ${inputs}/partly.png)
gaugeview_case(option_twice 2 --message "gaugeview: --zoom is given twice" -- ${V} --zoom 2 --zoom 3)

# Scenario text.
gaugeview_case(scenario_bom 0 --stdout "bom.txt: 1 of 1 expectations met" -- ${V} bom.txt)
gaugeview_case(scenario_junk 2
    --message "junk.txt:2: this is not a line of text: it holds the bytes \"\\x01\\x02\\x03\\xFF\\xFEjunk\\x1B\" (a scenario is a text file of commands)"
    -- ${V} junk.txt)
gaugeview_case(scenario_empty 0
    --message "gaugeview: warning: empty.txt holds no commands (it is empty or all comments): it checked nothing"
    --not "expectations met" --not "states no expectations" -- ${V} empty.txt)
gaugeview_case(scenario_comments_only 0 --message "comments.txt holds no commands" -- ${V} comments.txt)
gaugeview_case(scenario_no_expectations 0
    --message "gaugeview: warning: no_expectations.txt states no expectations: it checked nothing (look at its frames)"
    --not "expectations met" -- ${V} no_expectations.txt)
gaugeview_case(scenario_before_library 2
    --message "draw.txt: not a gauge library: it is a text file (the gauge library comes first on the command line, then the scenario)"
    --not "draw.txt:1" -- draw.txt ${V})
gaugeview_case(library_as_scenario 2
    --message "ferrow_LE_lights.gau:1: this is not a line of text: it holds the bytes \"MZ\\x90\\x00"
    --message "(this is a Windows library, not a scenario: the gauge library comes first, then the scenario)"
    -- ${V} ${F})

# Tolerances: within 0 is exact; a negative or non-number one is an error.
gaugeview_case(tolerance_zero_is_exact 1
    --message "within_zero.txt:2: expected the needle of element 1 at 356.32 degrees within 0, got 356.3086"
    -- ${V} within_zero.txt)
gaugeview_case(tolerance_negative_var 2
    --message "negative_var_tolerance.txt:2: a tolerance is a number of 0 or more, not '-1'"
    -- ${V} negative_var_tolerance.txt)
gaugeview_case(tolerance_negative_needle 2
    --message "negative_needle_tolerance.txt:2: a tolerance is a number of 0 or more, not '-0.5'"
    -- ${V} negative_needle_tolerance.txt)
gaugeview_case(tolerance_word 2 --message "word_tolerance.txt:2: expected a tolerance, found 'lots'"
    -- ${V} word_tolerance.txt)

# Limits: the longest run a scenario allows, and a frame too large to make.
gaugeview_case(limit_ten_million_updates 0 --stdout "long_run.txt: 2 of 2 expectations met"
    --not "std::" -- ${V} long_run.txt)
gaugeview_case(limit_zoomed_frame 2
    --message "gaugeview: --zoom 12: 19200 by 14400 pixels is more than gaugeview makes: at most 33554432 pixels in all and 16384 to a side"
    --message "for this 1600 by 1200 frame use --zoom 4 at most"
    --not "std::" -- ${V} --panel ${big_panel} --zoom 12)
gaugeview_case(limit_largest_zoom 0 --file ${inputs}/zoom4.png
    -- ${V} --panel ${big_panel} --zoom 4 --out ${inputs}/zoom4.png)

# --info lists the gauge and writes no frame where it is run, unless --out asks.
gaugeview_case(info_writes_no_frame 0 --in ${inputs}/info_here --no-file ${inputs}/info_here/Vexlo.png
    --stdout "gauge \"Pemry Brannic Vexlo Radar Altimeter\"" --not "wrote" -- ${V} --info)

# --info: the whole declaration, with the numbers scenarios use.
gaugeview_case(info_vexlo 0
    --stdout "gauge \"Pemry Brannic Vexlo Radar Altimeter\", 302 by 302 pixels, default size 57"
    --stdout "  element 1: needle, bitmap 0x2000 at (151, 151), pivot (24, 24), flags 0x7 (shown), variable altitude (0x49), value routine at 0x"
    --stdout ", 7 entries, parent area 302 by 302"
    --stdout "  entry 1 is the parent, so the first clickable area is entry 2"
    --stdout "  entry 2: area, box (0, 210) 33 by 45 (x 0 to 32, y 210 to 254), pointer shape 2, event mask 0x20200000 (left, held), routine at 0x"
    --stdout "  entry 3: area, box (30, 210) 33 by 45 (x 30 to 62, y 210 to 254), pointer shape 1, event mask 0x20200000 (left, held), routine at 0x"
    --stdout "  entry 5: area, box (43, 258) 26 by 15 (x 43 to 68, y 258 to 272), pointer shape 2"
    --stdout "  entry 7: end of list, box (0, 0) 0 by 0, pointer shape none (-1), event mask 0x0, no routine"
    --stdout "  token 0x49 altitude (altitude, metres): the source of element 1 (needle)"
    --stdout "  token 0x2 ground (ground elevation, 1/256 metre): the source of element 2 (needle)"
    --stdout "  0x2006: 128 by 17 pixels, shown by element 3"
    --stdout "  0x2012: 19 by 19 pixels, shown by element 4"
    -- ${V} --info --out ${inputs}/info_vexlo.png)
gaugeview_case(info_flap_lights 0
    --stdout "gauge \"Ferrow_LE_flap_lights\", 37 by 15 pixels, default size 36"
    --stdout "mouse list: none (the gauge takes no clicks)"
    --stdout "  token 0x14A flaps (flap variable): bound at 0x"
    --stdout "  0x1000: 37 by 15 pixels, shown by element 0"
    --stdout "  0x2000: 37 by 15 pixels, shown by element 1"
    -- ${F} --info --out ${inputs}/info_flap.png)
gaugeview_case(info_pedestal 0
    --stdout "gauge \"Ostrel_PedestalLights by Tavimak\", 800 by 600 pixels, default size 800"
    --stdout ", 3 entries, parent area 800 by 600"
    --stdout "  entry 2: end of parent"
    --stdout "  none"
    --stdout "  0x1000: 800 by 600 pixels, shown by element 0"
    -- ${P} --info --out ${inputs}/info_pedestal.png)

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

# The guarded calls into a library's code, on routines that each break one
# rule a panel relies on (guard/hostile_routines.cpp).
set(guard ${GAUGEVIEW_FIXTURES_DIR}/../guard)
add_test(NAME gaugeview_guard
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-wine.sh ${prefix} ${guard}/guard_test.exe
            ${guard}/hostile_routines.dll)
set_tests_properties(gaugeview_guard PROPERTIES FIXTURES_REQUIRED gaugeview_wine TIMEOUT 120)

# How gaugeview judges a gauge host's end from its notes (guard/
# host_verdict_test.cpp), notes written over included.
add_test(NAME gaugeview_host_verdict
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-wine.sh ${prefix} ${guard}/host_verdict_test.exe)
set_tests_properties(gaugeview_host_verdict PROPERTIES FIXTURES_REQUIRED gaugeview_wine TIMEOUT 120)

# Gauge libraries that attack the process running them (fixtures/
# hostile_gauge.cpp: ending it, writing over its memory, threads and a
# process of their own, an exception nothing catches, a return to nowhere):
# each through a frame, --info, a scenario and a panel window, and eight at
# once, in a Wine prefix of the test's own. Each run is bounded to a minute.
add_test(NAME gaugeview_hostile
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/hostile_gauge_test.py
            ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/wine-prefixes/hostile ${GAUGEVIEW_EXE}
            ${GAUGEVIEW_FIXTURES_DIR} ${DIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/hostile)
set_tests_properties(gaugeview_hostile PROPERTIES TIMEOUT 900 LABELS "wine;hostile")
