# cmake -DSOURCE=<project> -DBINARY=<folder> -DGENERATOR=<generator> [-DLINKS=<links>]
#       [-DNEVER=<rule>] -P build_fixture.cmake
# Configures and builds a fixture project afresh and prints what both steps
# said; the test reads the refusal from that.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DLINKS=${LINKS}
                        "-DNEVER=${NEVER}"
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE configured)
message("${out}")
if(configured EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} OUTPUT_VARIABLE out ERROR_VARIABLE out
                  RESULT_VARIABLE built)
  message("${out}")
  if(built EQUAL 0)
    message(FATAL_ERROR "the fixture configured and built")
  endif()
endif()
