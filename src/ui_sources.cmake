target_sources(vexolan_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fighter.h
  ${CMAKE_CURRENT_LIST_DIR}/fighter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamepad_menu.h
  ${CMAKE_CURRENT_LIST_DIR}/gamepad_menu.cpp
)
