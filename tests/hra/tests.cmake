vexolan_add_test(test_hra unit
  ${CMAKE_CURRENT_LIST_DIR}/hra_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/hra_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_shots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_weapon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_ship.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_enemy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_hits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_waves.cpp
)

vexolan_add_test(test_hra_scenario scenario
  ${CMAKE_CURRENT_LIST_DIR}/hra_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/hra_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/scenario_game.cpp
)
