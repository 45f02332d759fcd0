# The submission pieces the game and the score server share, tested alone.
add_executable(test_submission ${CMAKE_CURRENT_LIST_DIR}/test_percent_coding.cpp)
target_link_libraries(test_submission PRIVATE vexolan_submission GTest::gtest GTest::gtest_main)
vexolan_discover_tests(test_submission unit)
