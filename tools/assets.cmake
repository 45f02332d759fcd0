# The asset generator: draws and synthesises every sprite and sound the game
# loads (and the program's icons) into the game folder at build time.

add_library(make_assets_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/art.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/digits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/keyed_sprite.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/keyed_sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/make_assets.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/make_assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/random_source.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/ships.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/shots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/sound.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/wav_writer.h
  ${CMAKE_CURRENT_LIST_DIR}/make_assets/wav_writer.cpp
)
target_include_directories(make_assets_lib PUBLIC
  ${CMAKE_CURRENT_LIST_DIR}/make_assets
  ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(make_assets_lib PUBLIC Qt6::Gui)

add_executable(make_assets ${CMAKE_CURRENT_LIST_DIR}/make_assets/main.cpp)
target_link_libraries(make_assets PRIVATE make_assets_lib)

# Every file the generator writes; the tests check that this list and the
# generator agree.
set(VEXOLAN_ASSET_FILES
  background.bmp ship.bmp enemy1.bmp enemy2.bmp enemy3.bmp
  0.bmp 1.bmp 2.bmp 3.bmp 4.bmp 5.bmp 6.bmp 7.bmp 8.bmp 9.bmp
  simple.bmp simple2.bmp heat.bmp slowheat.bmp
  heat.wav slowheat.wav heate.wav slowheate.wav boltgune.wav laser.wav boltgun.waw
  vexolan.png vexolan-64.png)
set(VEXOLAN_ASSET_FILES ${VEXOLAN_ASSET_FILES} PARENT_SCOPE)

set(vexolan_asset_outputs)
foreach(name IN LISTS VEXOLAN_ASSET_FILES)
  list(APPEND vexolan_asset_outputs ${VEXOLAN_GAME_DIR}/${name})
endforeach()

add_custom_command(
  OUTPUT ${vexolan_asset_outputs}
  COMMAND make_assets ${VEXOLAN_GAME_DIR}
  DEPENDS make_assets
  COMMENT "Drawing and synthesising the game's sprites and sounds"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${vexolan_asset_outputs})
