vortball_test(assets_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/bounding_sphere_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skyline_test.cpp)
vortball_test(assets_gl_tests gl
  ${CMAKE_CURRENT_LIST_DIR}/fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_import_test.cpp)
target_link_libraries(assets_gl_tests PRIVATE PNG::PNG)
