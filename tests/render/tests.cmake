vortball_test(render_gl_tests gl
  ${CMAKE_CURRENT_LIST_DIR}/shader_test.cpp)
