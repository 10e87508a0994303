# The kernel benchmark: our kernel against GMP's mpn functions in one binary, reported as ratios.
if(KESTRA_BENCHMARKS)
  find_library(KERNEL_BENCH_GMP gmp REQUIRED)
  add_executable(kernel_bench ${CMAKE_CURRENT_LIST_DIR}/kernel_bench.cpp)
  target_link_libraries(kernel_bench PRIVATE kestra_core ${KERNEL_BENCH_GMP})
endif()
