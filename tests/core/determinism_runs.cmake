# Runs TOOL on INPUT twice in separate processes, once per mode (plain code
# without rustfmt, and the span listing), the second time with a perturbed
# allocator and another working directory, and fails unless both runs print
# the same bytes and exit the same way.
foreach(mode "--no-rustfmt" "--spans;--no-rustfmt")
  foreach(run 1 2)
    set(command ${TOOL} ${mode} ${INPUT})
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
    if(run EQUAL 2)
      set(command ${CMAKE_COMMAND} -E env MALLOC_PERTURB_=165 ${command})
      get_filename_component(dir ${INPUT} DIRECTORY)
    endif()
    execute_process(COMMAND ${command} WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE out_${run}
                    ERROR_VARIABLE err_${run} RESULT_VARIABLE status_${run})
  endforeach()
  if(out_1 STREQUAL "")
    message(FATAL_ERROR "`${TOOL} ${mode} ${INPUT}` printed nothing (status ${status_1}): ${err_1}")
  endif()
  if(NOT out_1 STREQUAL out_2 OR NOT err_1 STREQUAL err_2 OR NOT status_1 STREQUAL status_2)
    message(FATAL_ERROR "two runs of `${TOOL} ${mode} ${INPUT}` differ:\n--- first\n${out_1}${err_1}\n--- second\n${out_2}${err_2}")
  endif()
endforeach()
