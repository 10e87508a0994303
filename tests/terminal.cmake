# The full-screen editor in a real terminal (tmux), on one program of each digit width.
foreach(prog kestra32 kestra16x)
  add_test(NAME terminal/${prog} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_test.sh $<TARGET_FILE:${prog}>)
  set_tests_properties(terminal/${prog} PROPERTIES TIMEOUT 300)
endforeach()
