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

# The game controllers, through SDL's virtual joystick: no display, no hardware.
find_package(SDL2 REQUIRED)
vexolan_add_test(gamepad_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/platform/sdl/test_gamepads.cpp)
target_link_libraries(gamepad_tests PRIVATE vexolan_ui SDL2::SDL2)

# The window with its real services and pads, in the real event loop on a private Xvfb.
vexolan_add_xvfb_test(gamepad_window_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/test_gamepad_menu.cpp)
target_link_libraries(gamepad_window_tests PRIVATE SDL2::SDL2)
