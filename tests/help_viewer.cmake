# The help viewer from the command line, and --help/--version of the interpreters.
foreach(prog kestra32 kestra16x)
  add_test(NAME help_viewer/${prog}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/help_viewer_test.sh $<TARGET_FILE:kestra-help> $<TARGET_FILE:${prog}>)
endforeach()
