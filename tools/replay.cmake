# vexolan-replay: the game world without a window, driven by a key script,
# printing its state after every tick. The pieces live in a static library
# so that the tests can call the parser, the trace writer and the runner.
add_library(vexolan_replay STATIC
  ${CMAKE_CURRENT_LIST_DIR}/replay/options.h
  ${CMAKE_CURRENT_LIST_DIR}/replay/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay/script.h
  ${CMAKE_CURRENT_LIST_DIR}/replay/script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay/trace.h
  ${CMAKE_CURRENT_LIST_DIR}/replay/trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay/runner.h
  ${CMAKE_CURRENT_LIST_DIR}/replay/runner.cpp
)
target_include_directories(vexolan_replay PUBLIC ${CMAKE_CURRENT_LIST_DIR}/replay)
target_link_libraries(vexolan_replay PUBLIC vexolan_core)
# Without --assets the runner plays from the folder the game itself uses.
target_compile_definitions(vexolan_replay PRIVATE VEXOLAN_REPLAY_GAME_DIR="${VEXOLAN_GAME_DIR}")

add_executable(vexolan-replay ${CMAKE_CURRENT_LIST_DIR}/replay/main.cpp)
target_link_libraries(vexolan-replay PRIVATE vexolan_replay)
set_target_properties(vexolan-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(TARGET assets)
  add_dependencies(vexolan-replay assets)
endif()
