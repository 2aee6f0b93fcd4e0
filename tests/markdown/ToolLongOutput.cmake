# zelvo-markdown writes its HTML a slice of 65,536 UTF-16 units at a time: a character
# outside the basic plane (a surrogate pair) comes out whole wherever the slice ends, here
# at every place around the first slice's end ("<p>" stands before the text).
#   cmake -DTOOL=... -DWORK=... -P ToolLongOutput.cmake
file(MAKE_DIRECTORY ${WORK})
foreach(before RANGE 65530 65535)
  string(REPEAT "a" ${before} text)
  string(APPEND text "😀b")
  file(WRITE ${WORK}/long-${before}.md "${text}\n")
  execute_process(COMMAND ${TOOL} ${WORK}/long-${before}.md OUTPUT_VARIABLE actual RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed (${result}) with ${before} characters before the pair")
  endif()
  if(NOT actual STREQUAL "<p>${text}</p>\n")
    message(FATAL_ERROR "the pair after ${before} characters did not come out whole")
  endif()
endforeach()
