vortball_test(files_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/settings_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/score_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kept_games_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_file_test.cpp)
vortball_test(files_replay_tests unit ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_pipes_test.cpp)
add_dependencies(files_replay_tests vortball)
