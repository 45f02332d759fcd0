vexolan_add_test(test_hidden_number unit ${CMAKE_CURRENT_LIST_DIR}/test_hidden_number.cpp)
