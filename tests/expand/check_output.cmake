# Runs TOOL with the arguments after `--` in the current directory and
# compares what it prints (stdout, then stderr) with the file EXPECTED and
# its exit status with STATUS. MARROWKIT_UPDATE_GOLDEN=1 in the environment
# rewrites EXPECTED from the output instead.
set(args "")
set(seen_separator FALSE)
foreach(i RANGE ${CMAKE_ARGC})
  if(seen_separator AND DEFINED CMAKE_ARGV${i})
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()

execute_process(COMMAND ${TOOL} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(actual "${out}--- stderr ---\n${err}")

if("$ENV{MARROWKIT_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output of `marrowkit-expand ${args}` differs from ${EXPECTED}:\n${actual}")
endif()
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "`marrowkit-expand ${args}` exited with ${status}, expected ${STATUS}")
endif()
