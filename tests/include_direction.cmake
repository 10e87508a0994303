# Every #include of the source folders points down the house (the table is in the script), and
# the script shows on a scratch tree that it catches an upward include.
add_test(NAME include_direction
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/include_direction.sh --self-test ${PROJECT_SOURCE_DIR})
