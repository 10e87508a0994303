# The text benchmark: coding typed lines, listing stored lines and walking code token by token.
if(KESTRA_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(text_bench ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp)
  target_link_libraries(text_bench PRIVATE kestra_core benchmark::benchmark)
endif()
