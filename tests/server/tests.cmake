# The board's tests: its plain rules, its store (SQLite, and PostgreSQL when ./test.sh started a
# cluster), and the real server against real clients.
function(vortball_board_test name label)
  add_executable(${name} ${ARGN})
  vortball_test_options(${name})
  target_link_libraries(${name} PRIVATE vortball_server PkgConfig::HTTPLIB vortball_test_process vortball_test_main
    GTest::gtest)
  target_compile_definitions(${name} PRIVATE VORTBALL_SERVER_EXECUTABLE="$<TARGET_FILE:vortball-server>")
  add_dependencies(${name} run_world_data vortball-check vortball-server)
  vortball_test_program(${name} ${label})
endfunction()
vortball_board_test(server_unit_tests unit ${CMAKE_CURRENT_LIST_DIR}/board_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_store_test.cpp)
vortball_board_test(server_tests server ${CMAKE_CURRENT_LIST_DIR}/board_server_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_clients_test.cpp)
vortball_test_timeout(server_tests 600)
# Both parse the HTTP and JSON libraries' headers, precompiled once.
if(VORTBALL_PRECOMPILED_HEADERS)
  target_precompile_headers(server_unit_tests PRIVATE <gtest/gtest.h> <httplib.h> <nlohmann/json.hpp>)
  target_precompile_headers(server_tests REUSE_FROM server_unit_tests)
endif()
