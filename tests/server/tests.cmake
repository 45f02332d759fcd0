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
