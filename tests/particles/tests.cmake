vortball_test(particles_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/particle_test.cpp)
vortball_test(particles_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/particle_system_test.cpp)
add_dependencies(particles_gl_tests run_shaders)
