vortball_test(audio_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/sound_cues_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_engine_test.cpp)
# The engine's tests read the generated sound files.
add_dependencies(audio_unit_tests run_world_data)
vortball_test(audio_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/firework_burst_test.cpp)
add_dependencies(audio_gl_tests run_shaders)
