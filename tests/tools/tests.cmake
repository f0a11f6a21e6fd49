vortball_test(tools_world_data_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/world_data_test.cpp)
target_link_libraries(tools_world_data_tests PRIVATE PNG::PNG)
target_compile_definitions(tools_world_data_tests PRIVATE
  VORTBALL_WORLDGEN="$<TARGET_FILE:vortball_worldgen>"
  VORTBALL_ICON="${VORTBALL_ICON}")
add_dependencies(tools_world_data_tests run_world_data)
vortball_test(tools_pilot_tests unit ${CMAKE_CURRENT_LIST_DIR}/pilot_test.cpp)
target_link_libraries(tools_pilot_tests PRIVATE vortball_pilot_lib)
# The probe measures; this asserts its table. It plays thousands of paths through the game's
# steps, which the unoptimised sanitizer build would take many minutes for.
if(NOT VORTBALL_SANITIZE)
  vortball_test(tools_collision_probe_tests unit ${CMAKE_CURRENT_LIST_DIR}/collision_probe_test.cpp)
  target_compile_definitions(tools_collision_probe_tests PRIVATE
    VORTBALL_PROBE="$<TARGET_FILE:vortball_collision_probe>")
  add_dependencies(tools_collision_probe_tests vortball_collision_probe)
  vortball_test_timeout(tools_collision_probe_tests 900)
endif()
