vortball_test(scene_unit_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/scene_object_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_math_test.cpp)
vortball_test(scene_camera_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp)
