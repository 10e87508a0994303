# A save interrupted by a full disk leaves the old file intact.
add_test(NAME save_disk_full/kestra32 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/save_disk_full.sh $<TARGET_FILE:kestra32>)
set_tests_properties(save_disk_full/kestra32 PROPERTIES TIMEOUT 60)
