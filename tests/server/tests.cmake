# The score server: its pieces alone, then its storage and its HTTP answers
# on SQLite, and once more on a throw-away PostgreSQL 15 (with_postgres.sh).
if(TARGET vexolan_scores_core)
  add_executable(test_scores
    ${CMAKE_CURRENT_LIST_DIR}/test_board_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_http.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_rate_limiter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_submission_query.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_suffix.cpp
  )
  set_target_properties(test_scores PROPERTIES AUTOMOC OFF)
  target_link_libraries(test_scores PRIVATE vexolan_scores_core GTest::gtest GTest::gtest_main)
  vexolan_discover_tests(test_scores unit)

  # The same storage and HTTP tests on PostgreSQL, as one CTest test.
  add_test(NAME scores.PostgreSQL
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_postgres.sh $<TARGET_FILE:test_scores>
      --gtest_filter=*/PostgreSQL)
  set_tests_properties(scores.PostgreSQL PROPERTIES LABELS unit TIMEOUT 600 RUN_SERIAL FALSE)
endif()

# The request decoding under libFuzzer, when clang is there to build it.
if(TARGET vexolan_scores_core AND VEXOLAN_CLANGXX)
  add_test(NAME fuzz_submit_query
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../fuzz/run_fuzz_submit_query.sh ${VEXOLAN_CLANGXX}
      ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz_submit_query PROPERTIES LABELS fuzz TIMEOUT 300)
endif()

# Two server processes writing to one database at once lose nothing.
if(TARGET vexolan-scores AND TARGET vexolan-scores-load)
  add_test(NAME scores.TwoServersOnOneSQLiteFileLoseNothing
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/two_servers.sh ${CMAKE_BINARY_DIR} sqlite)
  add_test(NAME scores.TwoServersOnOnePostgreSQLLoseNothing
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_postgres.sh ${CMAKE_CURRENT_LIST_DIR}/two_servers.sh ${CMAKE_BINARY_DIR} postgres)
  set_tests_properties(scores.TwoServersOnOneSQLiteFileLoseNothing scores.TwoServersOnOnePostgreSQLLoseNothing
    PROPERTIES LABELS unit TIMEOUT 300)
endif()

# Slow, silent, crowding and garbage-sending clients against the real
# server, in a network namespace of its own (the whole loopback is its).
if(TARGET vexolan-scores)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME scores.BadClients
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../e2e/private_network.sh ${Python3_EXECUTABLE}
      ${CMAKE_CURRENT_LIST_DIR}/test_bad_clients.py $<TARGET_FILE:vexolan-scores>)
  set_tests_properties(scores.BadClients PROPERTIES LABELS unit TIMEOUT 300)
endif()
