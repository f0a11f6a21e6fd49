vortball_rules_test(check_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/world_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checker_test.cpp ${CMAKE_CURRENT_LIST_DIR}/level_world_test.cpp)
add_dependencies(check_unit_tests run_world_data vortball vortball-check)
# The recorded games through the game and the checker: built in both builds.
vortball_rules_test(check_corpus_tests unit ${CMAKE_CURRENT_LIST_DIR}/corpus_test.cpp)
add_dependencies(check_corpus_tests run_world_data vortball vortball-check)
# The course in the run folder, its authors' replays through the checker: needs no game.
vortball_rules_test(check_course_tests unit ${CMAKE_CURRENT_LIST_DIR}/course_test.cpp)
add_dependencies(check_course_tests run_world_data vortball-check)
