# Measuring tools: the X helper the end-to-end tests and the window
# benchmark share, and the Google Benchmark programs for the game step.
find_package(X11 REQUIRED)

add_executable(x11_helper ${CMAKE_CURRENT_LIST_DIR}/bench/x11_helper.cpp)
target_link_libraries(x11_helper PRIVATE X11::X11)
set_target_properties(x11_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# One game step at three loads; needs the generated assets.
find_package(benchmark REQUIRED)
add_executable(vexolan-bench ${CMAKE_CURRENT_LIST_DIR}/bench/tick_bench.cpp)
target_link_libraries(vexolan-bench PRIVATE vexolan_ui benchmark::benchmark)
target_compile_definitions(vexolan-bench PRIVATE VEXOLAN_BENCH_GAME_DIR="${VEXOLAN_GAME_DIR}")
set_target_properties(vexolan-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(TARGET assets)
  add_dependencies(vexolan-bench assets)
endif()

# Where the running window keeps its frame statistics, for the window benchmark.
add_executable(frame_stats_layout ${CMAKE_CURRENT_LIST_DIR}/bench/frame_stats_layout.cpp)
target_link_libraries(frame_stats_layout PRIVATE vexolan_ui)
set_target_properties(frame_stats_layout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Reports (or stops at) the moment a program first maps a window: the
# start-up measurements of the benchmark.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_FOR_PROBE REQUIRED IMPORTED_TARGET xcb)
add_library(map_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/bench/map_probe.cpp)
target_link_libraries(map_probe PRIVATE PkgConfig::XCB_FOR_PROBE ${CMAKE_DL_LIBS})
set_target_properties(map_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} PREFIX "lib")

# What reading the game controllers costs (SDL started, readings with 0 to 4 pads).
find_package(SDL2 REQUIRED)
add_executable(vexolan-gamepad-bench ${CMAKE_CURRENT_LIST_DIR}/bench/gamepad_bench.cpp)
target_link_libraries(vexolan-gamepad-bench PRIVATE vexolan_ui benchmark::benchmark SDL2::SDL2)
set_target_properties(vexolan-gamepad-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# A program that only runs the game's 10 ms timer: how late the machine lets
# a timer run, beside the window benchmark's longest frame.
add_executable(timer_jitter ${CMAKE_CURRENT_LIST_DIR}/bench/timer_jitter.cpp)
target_link_libraries(timer_jitter PRIVATE Qt6::Core)
set_target_properties(timer_jitter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The floor under the cost of showing frames: a bare Qt window and a bare
# X11 shared-memory window, each showing a scrolling 500 x 700 picture at
# 100 frames a second, measured beside the game by the side-by-side step.
add_executable(bare_qt_window ${CMAKE_CURRENT_LIST_DIR}/bench/bare_windows.cpp)
target_compile_definitions(bare_qt_window PRIVATE BARE_QT)
target_link_libraries(bare_qt_window PRIVATE Qt6::Widgets)
pkg_check_modules(XCB_SHM_FOR_BARE REQUIRED IMPORTED_TARGET xcb xcb-shm)
add_executable(bare_shm_window ${CMAKE_CURRENT_LIST_DIR}/bench/bare_windows.cpp)
target_link_libraries(bare_shm_window PRIVATE PkgConfig::XCB_SHM_FOR_BARE)
set_target_properties(bare_qt_window bare_shm_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
