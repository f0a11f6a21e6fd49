vortball_test(text_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/glyph_layout_test.cpp)
vortball_test(text_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/text_renderer_test.cpp)
