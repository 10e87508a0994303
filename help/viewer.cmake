# kestra-help, the help viewer, and its pages. The pages are copied into the build tree where the
# viewer finds them (share/kestra/help beside it), so the interpreters in the build tree have help.
add_library(kestra_help_pages STATIC ${CMAKE_CURRENT_LIST_DIR}/viewer/page_library.cpp)
target_include_directories(kestra_help_pages PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(kestra-help ${CMAKE_CURRENT_LIST_DIR}/viewer/main.cpp ${CMAKE_CURRENT_LIST_DIR}/viewer/pager.cpp)
target_link_libraries(kestra-help PRIVATE kestra_help_pages kestra_core)

set(KESTRA_BUILD_PAGES ${CMAKE_BINARY_DIR}/share/kestra/help)
add_custom_target(help_pages ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KESTRA_BUILD_PAGES}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/pages ${KESTRA_BUILD_PAGES}
  COMMENT "Copying the help pages")
