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

# The key script reader under libFuzzer, when clang is there to build it (the
# script builds it apart from the rest; the reader needs nothing but itself).
find_program(VEXOLAN_CLANGXX NAMES clang++ clang++-14)
if(VEXOLAN_CLANGXX)
  add_test(NAME fuzz_replay_script
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../fuzz/run_fuzz_replay_script.sh ${VEXOLAN_CLANGXX}
      ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz_replay_script PROPERTIES LABELS fuzz TIMEOUT 300)
endif()
