# Runs TOOL with ARGS (a ;-separated list) and compares its standard output with the file
# EXPECTED byte for byte; on a difference both texts are shown.
#   cmake -DTOOL=... -DARGS=... -DEXPECTED=... -P CompareToolOutput.cmake
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${TOOL} ${arguments} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${result}): ${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- actual ---\n${actual}--- expected ---\n${expected}")
endif()
