# The panel window preview (--panel-cfg) and the animations (--animate) of
# the real gaugeview.exe under Wine, checked by Python scripts with Pillow.
set(window_scratch ${CMAKE_CURRENT_BINARY_DIR}/panel_window)
foreach(part IN ITEMS Example Broken BadInput Scenario)
    wine_test(gaugeview_panel_window_${part}
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/panel_window_test.py
                ${PROJECT_SOURCE_DIR} ${prefix} ${GAUGEVIEW_EXE} ${DIST_DIR}
                ${window_scratch}/${part} ${part})
endforeach()
wine_test(gaugeview_animation
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/animation_test.py
            ${PROJECT_SOURCE_DIR} ${GAUGEVIEW_EXE} ${DIST_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/animation)
set_tests_properties(gaugeview_panel_window_Example gaugeview_panel_window_Broken
                     gaugeview_panel_window_BadInput gaugeview_panel_window_Scenario
                     gaugeview_animation
                     PROPERTIES TIMEOUT 600)

# Every window of a panel.cfg on one screen (--screen), its scenario lines
# and its command line.
wine_test(gaugeview_panel_screen
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/panel_screen_test.py
            ${PROJECT_SOURCE_DIR} ${prefix} ${GAUGEVIEW_EXE} ${DIST_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/panel_screen)
set_tests_properties(gaugeview_panel_screen PROPERTIES TIMEOUT 600)

wine_test(gaugeview_panel_edit
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/panel_edit_test.py
            ${PROJECT_SOURCE_DIR} ${prefix} ${GAUGEVIEW_EXE} ${DIST_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/panel_edit)
set_tests_properties(gaugeview_panel_edit PROPERTIES TIMEOUT 600)
