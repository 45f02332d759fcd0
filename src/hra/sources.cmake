target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hra.h
  ${CMAKE_CURRENT_LIST_DIR}/sprite.h
  ${CMAKE_CURRENT_LIST_DIR}/sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ship.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waves.cpp
)
