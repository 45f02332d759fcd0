# What the game and the score server share of a submission: the MD5 digest
# and the percent-coding. Neither Qt nor the game's run-time helpers, so the
# server links it alone.
add_library(vexolan_submission STATIC
  ${CMAKE_CURRENT_LIST_DIR}/md5.h
  ${CMAKE_CURRENT_LIST_DIR}/md5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/percent_coding.h
  ${CMAKE_CURRENT_LIST_DIR}/percent_coding.cpp
)
target_include_directories(vexolan_submission PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vexolan_submission PUBLIC OpenSSL::Crypto)
set_target_properties(vexolan_submission PROPERTIES AUTOMOC OFF)
