target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/platform/client_socket.h
  ${CMAKE_CURRENT_LIST_DIR}/platform/client_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upload_scores.h
  ${CMAKE_CURRENT_LIST_DIR}/upload_scores.cpp
)
