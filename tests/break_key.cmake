# The break key (SIGINT) against the real programs: stop a loop, continue it, stop it again.
foreach(prog kestra32 kestra16x)
  add_test(NAME break_key/${prog} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/break_key_test.sh $<TARGET_FILE:${prog}>)
  set_tests_properties(break_key/${prog} PROPERTIES TIMEOUT 60)
endforeach()
