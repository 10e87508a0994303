# A redirect file whose writes fail is reported and dropped from the destinations.
add_test(NAME redirect_disk_full/kestra32 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/redirect_disk_full.sh $<TARGET_FILE:kestra32>)
set_tests_properties(redirect_disk_full/kestra32 PROPERTIES TIMEOUT 60)
