# The game's side of the board: its plain decisions and files, then the link against the real
# server and against servers that answer badly.
function(vortball_online_test name label)
  add_executable(${name} ${ARGN})
  vortball_test_options(${name})
  target_link_libraries(${name} PRIVATE vortball_online vortball_check vortball_test_process vortball_test_main
    GTest::gtest)
  target_compile_definitions(${name} PRIVATE VORTBALL_SERVER_EXECUTABLE="$<TARGET_FILE:vortball-server>")
  vortball_test_program(${name} ${label})
endfunction()
vortball_online_test(online_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/world_files_test.cpp)
vortball_online_test(online_tests server ${CMAKE_CURRENT_LIST_DIR}/world_link_test.cpp)
add_dependencies(online_tests run_world_data vortball-check vortball-server)
target_link_libraries(online_tests PRIVATE vortball_server PkgConfig::HTTPLIB)
vortball_test_timeout(online_tests 300)
if(VORTBALL_PRECOMPILED_HEADERS)
  target_precompile_headers(online_unit_tests REUSE_FROM vortball_test_main)
  target_precompile_headers(online_tests REUSE_FROM vortball_test_main)
endif()
