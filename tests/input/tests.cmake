vortball_test(input_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/function_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamepad_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flight_controls_test.cpp)
