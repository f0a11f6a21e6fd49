# The rules' tests link the rules and the checker alone: no GL, no window, no sound.
vortball_rules_test(game_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/game_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_motion_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision_hull_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp)
vortball_rules_test(game_simulation_tests unit ${CMAKE_CURRENT_LIST_DIR}/simulation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_playback_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ghost_test.cpp)
add_dependencies(game_simulation_tests run_world_data vortball vortball-check)
