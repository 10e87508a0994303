# A frozen run melts into a fresh process of each program of the same word limit and continues as
# an uninterrupted run does; a program of the other word limit refuses it.
foreach(pair "kestra32;kestra32" "kestra32;kestra16" "kestra16;kestra32" "kestra32x;kestra16x" "kestra16x;kestra32x")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_test(NAME freeze/${from}_to_${to}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/freeze_across.sh $<TARGET_FILE:${from}> $<TARGET_FILE:${to}>)
endforeach()
add_test(NAME freeze/kestra32_to_kestra32x_refused
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/freeze_across.sh $<TARGET_FILE:kestra32> $<TARGET_FILE:kestra32x> refused)
add_test(NAME freeze/kestra16_missing_file
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/freeze_across.sh $<TARGET_FILE:kestra16> $<TARGET_FILE:kestra16> missing)
