vexolan_add_test(test_make_assets unit ${CMAKE_CURRENT_LIST_DIR}/test_make_assets.cpp)
target_link_libraries(test_make_assets PRIVATE make_assets_lib)
# The build's list of generated files, so the test can hold the generator to it.
list(JOIN VEXOLAN_ASSET_FILES "," vexolan_asset_file_list)
target_compile_definitions(test_make_assets PRIVATE "VEXOLAN_ASSET_FILES=\"${vexolan_asset_file_list}\"")
