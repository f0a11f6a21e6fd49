vortball_test(scene_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/scene_object_test.cpp)

# Tests of the render items, the texture-unit cache and the light uniforms: the scene traversal
# feeds them, and the render folder's own tests.cmake belongs to the shader program tests.
vortball_test(render_items_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/../render/render_item_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../render/texture_unit_cache_test.cpp)
vortball_test(render_lights_gl_tests gl
  ${CMAKE_CURRENT_LIST_DIR}/../render/light_uniforms_test.cpp)
