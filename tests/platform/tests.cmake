vexolan_add_test(test_platform unit
  ${CMAKE_CURRENT_LIST_DIR}/test_rtl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_utf8.cpp
)
