vortball_test(render_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/sun_math_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_item_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shadow_regions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bloom_kernel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_unit_cache_test.cpp)
vortball_test(render_gl_tests gl
  ${CMAKE_CURRENT_LIST_DIR}/shader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/light_uniforms_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_renderer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ghost_pass_test.cpp)
