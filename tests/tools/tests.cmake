vortball_test(tools_world_data_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/world_data_test.cpp)
target_link_libraries(tools_world_data_tests PRIVATE PNG::PNG)
target_compile_definitions(tools_world_data_tests PRIVATE
  VORTBALL_WORLDGEN="$<TARGET_FILE:vortball_worldgen>"
  VORTBALL_ICON="${VORTBALL_ICON}")
add_dependencies(tools_world_data_tests run_world_data)
vortball_test(tools_pilot_tests unit ${CMAKE_CURRENT_LIST_DIR}/pilot_test.cpp)
target_link_libraries(tools_pilot_tests PRIVATE vortball_pilot_lib)
