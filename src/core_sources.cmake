target_sources(vexolan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/asset_names.h
  ${CMAKE_CURRENT_LIST_DIR}/hidden_number.h
  ${CMAKE_CURRENT_LIST_DIR}/hidden_number.cpp
)
