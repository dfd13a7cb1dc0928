# Writes the bash completion of trovik-cli, as the program makes it from its command table:
# cmake -DPROGRAM=trovik-cli -DOUTPUT=file -P write-completion.cmake
execute_process(COMMAND ${PROGRAM} --bash-completion OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --bash-completion failed: ${result}")
endif()
