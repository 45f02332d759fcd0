target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scripted_keyboard.h
  ${CMAKE_CURRENT_LIST_DIR}/fake_clock.h
  ${CMAKE_CURRENT_LIST_DIR}/recording_sound_player.h
  ${CMAKE_CURRENT_LIST_DIR}/captured_boxes.h
  ${CMAKE_CURRENT_LIST_DIR}/headless_platform.h
)
