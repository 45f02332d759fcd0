vexolan_add_test(test_upload_scores unit ${CMAKE_CURRENT_LIST_DIR}/test_upload_scores.cpp)
vexolan_add_test(test_highscore_table unit
  ${CMAKE_CURRENT_LIST_DIR}/test_highscore_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/test_text_file.cpp
)

# The table loader under libFuzzer, when clang is there to build it (the
# script builds it apart from the rest, with Qt Core found by pkg-config).
find_program(VEXOLAN_CLANGXX NAMES clang++ clang++-14)
find_program(VEXOLAN_PKG_CONFIG NAMES pkg-config)
if(VEXOLAN_CLANGXX AND VEXOLAN_PKG_CONFIG)
  add_test(NAME fuzz_highscore_load
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/fuzz/run_fuzz.sh ${VEXOLAN_CLANGXX} ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz_highscore_load PROPERTIES LABELS fuzz TIMEOUT 300)
endif()

# The empty table the build puts into the game folder.
add_test(NAME build_empty_table
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/cmake/test_empty_table.sh ${CMAKE_COMMAND}
    ${PROJECT_SOURCE_DIR}/cmake/empty_table.cmake)
set_tests_properties(build_empty_table PROPERTIES LABELS unit)
