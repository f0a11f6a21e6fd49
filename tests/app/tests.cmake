vortball_test(app_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_stats_test.cpp)
vortball_test(app_game_tests game
  ${CMAKE_CURRENT_LIST_DIR}/game_process_test.cpp)
vortball_test(app_fireworks_game_tests game ${CMAKE_CURRENT_LIST_DIR}/fireworks_game_test.cpp)
vortball_test(app_world_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/world_frame_test.cpp)
add_dependencies(app_world_gl_tests run_world_data)
vortball_test(app_unit_world_tests unit ${CMAKE_CURRENT_LIST_DIR}/obstacle_parts_test.cpp)
