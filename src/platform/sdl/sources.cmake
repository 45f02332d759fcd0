# Game controllers through SDL2's game controller subsystem, nothing else of
# SDL. Built against its headers; the library itself is loaded at the first
# reading of the pads, so the program does not link it.
find_package(SDL2 REQUIRED)
target_sources(vexolan_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gamepads.h
  ${CMAKE_CURRENT_LIST_DIR}/gamepads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_library.h
  ${CMAKE_CURRENT_LIST_DIR}/sdl_library.cpp
)
target_include_directories(vexolan_ui PRIVATE $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(vexolan_ui PRIVATE ${CMAKE_DL_LIBS})
