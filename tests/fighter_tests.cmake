# The window and the Qt services: they need vexolan_ui and a QApplication,
# so they bring their own main instead of gtest_main.
function(vexolan_add_qt_test name label)
  add_executable(${name} ${ARGN} ${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/qt_test_main.cpp)
  target_link_libraries(${name} PRIVATE vexolan_ui Qt6::Test GTest::gtest GTest::gmock)
  vexolan_discover_tests(${name} ${label})
endfunction()

vexolan_add_qt_test(fighter_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/test_fighter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_fighter_boxes.cpp)

vexolan_add_qt_test(qt_platform_tests unit
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_keyboard_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_wave_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_speed_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_image_view_game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/qt/test_message_boxes.cpp)
