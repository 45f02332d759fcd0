# The replay runner: its parsers and trace format (unit), and whole runs of
# the game through the runner and its executable, games started at high
# scores checked tick by tick against the rules of the waves, and the long
# regressions whose trace digests are pinned (scenario).
vexolan_add_test(test_replay unit
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_trace.cpp
)
target_link_libraries(test_replay PRIVATE vexolan_replay)

vexolan_add_test(test_replay_scenario scenario
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_cli.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_regression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_replay_start_score.cpp
)
target_link_libraries(test_replay_scenario PRIVATE vexolan_replay Qt6::Core)
target_compile_definitions(test_replay_scenario PRIVATE
  VEXOLAN_REPLAY_EXE="$<TARGET_FILE:vexolan-replay>"
  VEXOLAN_REPLAY_DATA="${CMAKE_CURRENT_LIST_DIR}/replay_data")
add_dependencies(test_replay_scenario vexolan-replay)
