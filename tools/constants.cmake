# ZQCONST7.DAT, written next to the programs by a generator of our own.
add_executable(make_constants ${CMAKE_CURRENT_LIST_DIR}/make_constants.cpp)
target_link_libraries(make_constants PRIVATE kestra_core)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/ZQCONST7.DAT
  COMMAND make_constants ${CMAKE_BINARY_DIR}/ZQCONST7.DAT
  DEPENDS make_constants)
add_custom_target(constants_file ALL DEPENDS ${CMAKE_BINARY_DIR}/ZQCONST7.DAT)
