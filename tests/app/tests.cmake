vortball_test(app_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_stats_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_listeners_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_debug_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_mode_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_events_test.cpp)
# The HUD's layout is measured with the faces the game ships.
add_dependencies(app_unit_tests run_world_data)
vortball_test(app_unit_world_tests unit ${CMAKE_CURRENT_LIST_DIR}/obstacle_parts_test.cpp)
vortball_test(app_unit_data_folder_tests unit ${CMAKE_CURRENT_LIST_DIR}/data_folder_test.cpp)
vortball_test(app_game_rules_tests unit ${CMAKE_CURRENT_LIST_DIR}/ghost_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mode_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_change_test.cpp)

vortball_test(app_world_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/world_frame_test.cpp)
add_dependencies(app_world_gl_tests run_world_data)
vortball_test(app_hud_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/hud_frame_test.cpp)
add_dependencies(app_hud_gl_tests run_world_data)

vortball_test(app_game_tests game
  ${CMAKE_CURRENT_LIST_DIR}/game_process_test.cpp)
vortball_test(app_game_data_file_tests game ${CMAKE_CURRENT_LIST_DIR}/data_files_test.cpp)
vortball_test(app_game_start_tests game ${CMAKE_CURRENT_LIST_DIR}/start_anywhere_test.cpp)
target_compile_definitions(app_game_start_tests PRIVATE
  CMAKE_COMMAND="${CMAKE_COMMAND}"
  VORTBALL_BUILD_DIR="${CMAKE_BINARY_DIR}"
  VORTBALL_INSTALL_BINDIR="${VORTBALL_INSTALL_BINDIR}"
  VORTBALL_INSTALL_DATADIR="${VORTBALL_INSTALL_DATADIR}"
  CMAKE_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
  CMAKE_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}"
  VORTBALL_DATA_FROM_EXECUTABLE="${VORTBALL_DATA_FROM_EXECUTABLE}"
  VORTBALL_INSTALLED_DATA_DIR="${VORTBALL_FULL_DATADIR}")
# The install copies the world data and the icon.
add_dependencies(app_game_start_tests run_world_data)
vortball_test(app_game_play_tests game ${CMAKE_CURRENT_LIST_DIR}/game_play_test.cpp)
target_link_libraries(app_game_play_tests PRIVATE vortball_pilot_lib)
target_compile_definitions(app_game_play_tests PRIVATE VORTBALL_BUILD_DIR="${CMAKE_BINARY_DIR}")
vortball_test(app_hud_game_tests game ${CMAKE_CURRENT_LIST_DIR}/hud_game_test.cpp)
# A whole 40-second game, which runs slower than the clock below 4 frames per second.
vortball_test_timeout(app_hud_game_tests 900)
vortball_test(app_fireworks_game_tests game ${CMAKE_CURRENT_LIST_DIR}/fireworks_game_test.cpp)
vortball_test(app_frame_reference_tests gl ${CMAKE_CURRENT_LIST_DIR}/frame_reference_test.cpp)
add_dependencies(app_frame_reference_tests run_world_data)
vortball_test(app_shadow_map_tests gl ${CMAKE_CURRENT_LIST_DIR}/shadow_map_test.cpp)
add_dependencies(app_shadow_map_tests run_world_data)
vortball_test(app_unit_install_metadata_tests unit ${CMAKE_CURRENT_LIST_DIR}/install_metadata_test.cpp)
target_compile_definitions(app_unit_install_metadata_tests PRIVATE VORTBALL_DIST_DIR="${VORTBALL_DIST_DIR}")
vortball_test(app_comforts_game_tests game ${CMAKE_CURRENT_LIST_DIR}/comforts_game_test.cpp)
target_compile_definitions(app_comforts_game_tests PRIVATE VORTBALL_BUILD_DIR="${CMAKE_BINARY_DIR}")
vortball_test(app_sound_game_tests game ${CMAKE_CURRENT_LIST_DIR}/sound_game_test.cpp)
target_link_libraries(app_sound_game_tests PRIVATE vortball_pilot_lib)
vortball_test(app_menus_game_tests game ${CMAKE_CURRENT_LIST_DIR}/menus_game_test.cpp)
add_dependencies(app_menus_game_tests run_world_data)
vortball_test(app_gamepad_game_tests game ${CMAKE_CURRENT_LIST_DIR}/gamepad_game_test.cpp)
target_link_libraries(app_gamepad_game_tests PRIVATE vortball_pilot_lib)
add_dependencies(app_gamepad_game_tests run_world_data)
# The game on a real board, started by the test; a whole 40-second game.
vortball_test(app_world_game_tests game ${CMAKE_CURRENT_LIST_DIR}/world_game_test.cpp)
target_link_libraries(app_world_game_tests PRIVATE vortball_server PkgConfig::HTTPLIB)
target_compile_definitions(app_world_game_tests PRIVATE VORTBALL_SERVER_EXECUTABLE="$<TARGET_FILE:vortball-server>")
add_dependencies(app_world_game_tests run_world_data vortball-server vortball-check)
vortball_test_timeout(app_world_game_tests 900)
# The Academy: a lesson chosen from the course and played to a medal, the player's own levels.
vortball_test(app_academy_game_tests game ${CMAKE_CURRENT_LIST_DIR}/academy_game_test.cpp)
target_link_libraries(app_academy_game_tests PRIVATE vortball_pilot_lib)
add_dependencies(app_academy_game_tests run_world_data)
vortball_test_timeout(app_academy_game_tests 600)
