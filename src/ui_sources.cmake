target_sources(vexolan_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fighter.h
  ${CMAKE_CURRENT_LIST_DIR}/fighter.cpp
)
