# Start-up without a constants file: the message and exit status 1, on every program.
foreach(prog kestra32 kestra32x kestra16 kestra16x)
  add_test(NAME startup/${prog}/constants_missing
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/constants_missing.sh $<TARGET_FILE:${prog}>)
endforeach()
