vortball_test(menu_gl_tests gl ${CMAKE_CURRENT_LIST_DIR}/menu_ui_test.cpp)
