# The harness's smoke run: 200 notes, one repetition of every path.
#   cmake -DGENERATE=… -DBENCH=… -DPROGRAM=<built program folder> -DWORK=<scratch> -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(COPY ${PROGRAM}/defzt/ DESTINATION ${WORK}/data)

execute_process(COMMAND ${GENERATE} ${WORK}/data --notes 200 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed (${rc})")
endif()
execute_process(COMMAND ${BENCH} --data ${WORK}/data --work ${WORK}/run --quick
                        --results ${WORK}/RESULTS.md RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the harness failed (${rc})")
endif()
file(READ ${WORK}/RESULTS.md results)
if(NOT results MATCHES "N = 200 notes")
  message(FATAL_ERROR "the results have no section for the run")
endif()
file(REMOVE_RECURSE ${WORK})
