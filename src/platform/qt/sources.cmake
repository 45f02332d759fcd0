target_sources(vexolan_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/blocked_close_filter.h
  ${CMAKE_CURRENT_LIST_DIR}/blocked_close_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls.h
  ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gauge_view.h
  ${CMAKE_CURRENT_LIST_DIR}/gauge_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_view.h
  ${CMAKE_CURRENT_LIST_DIR}/image_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_and_pads.h
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_and_pads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_filter.h
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_boxes.h
  ${CMAKE_CURRENT_LIST_DIR}/message_boxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monotonic_clock.h
  ${CMAKE_CURRENT_LIST_DIR}/monotonic_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_platform.h
  ${CMAKE_CURRENT_LIST_DIR}/qt_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.h
  ${CMAKE_CURRENT_LIST_DIR}/speed_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_player.h
  ${CMAKE_CURRENT_LIST_DIR}/wave_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_keymap.h
  ${CMAKE_CURRENT_LIST_DIR}/x11_keymap.cpp
)
# Keys held while another window has the focus are asked of the X server,
# and a close request under a modal box is read from its messages.
find_package(X11 REQUIRED)
target_link_libraries(vexolan_ui PRIVATE X11::xcb)
