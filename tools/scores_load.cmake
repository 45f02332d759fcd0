# The score server's load tool: clients submitting for a fixed time, then a
# check of the database (scripts/bench_scores.sh, tests/server/two_servers.sh).
if(TARGET vexolan_scores_core)
  add_executable(vexolan-scores-load ${CMAKE_CURRENT_LIST_DIR}/scores_load/main.cpp)
  set_target_properties(vexolan-scores-load PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_libraries(vexolan-scores-load PRIVATE vexolan_scores_core)
endif()
