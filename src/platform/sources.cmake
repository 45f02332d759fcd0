target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/color.h
  ${CMAKE_CURRENT_LIST_DIR}/exceptions.h
  ${CMAKE_CURRENT_LIST_DIR}/rtl.h
  ${CMAKE_CURRENT_LIST_DIR}/rtl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.h
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.h
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.h
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image.h
  ${CMAKE_CURRENT_LIST_DIR}/image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gauge.h
  ${CMAKE_CURRENT_LIST_DIR}/gauge.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/headless/sources.cmake OPTIONAL)
