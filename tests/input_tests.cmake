# The keyboard against a real X server: each test executable starts a
# private Xvfb for its run (xvfb_test_main.cpp).
find_package(X11 REQUIRED)

function(vexolan_add_xvfb_test name label)
  add_executable(${name} ${ARGN} ${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/xvfb_test_main.cpp)
  target_link_libraries(${name} PRIVATE vexolan_ui Qt6::Test GTest::gtest GTest::gmock X11::xcb)
  vexolan_discover_tests(${name} ${label})
endfunction()

vexolan_add_xvfb_test(x11_keyboard_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_x11_keymap.cpp)
