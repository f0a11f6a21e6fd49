vortball_rules_test(check_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/world_data_test.cpp)
