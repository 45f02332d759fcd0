target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/platform/text_file.h
  ${CMAKE_CURRENT_LIST_DIR}/platform/text_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore_lock.h
  ${CMAKE_CURRENT_LIST_DIR}/highscore_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore_table.h
  ${CMAKE_CURRENT_LIST_DIR}/highscore_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore_end_of_game.cpp
)
