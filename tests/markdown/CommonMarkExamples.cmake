# The examples of the CommonMark standard through zelvo-markdown, as one ctest case that
# prints how many pass. The list beside this file names every example expected to fail and
# why the engine settles it differently.
add_executable(zelvo_commonmark_examples ${CMAKE_CURRENT_LIST_DIR}/../tools/CommonMarkExamples.cpp)
target_link_libraries(zelvo_commonmark_examples PRIVATE zelvo_core)
add_test(NAME commonmark_examples
  COMMAND zelvo_commonmark_examples $<TARGET_FILE:zelvo-markdown>
    ${CMAKE_CURRENT_LIST_DIR}/data/commonmark-examples-0.31.2.json
    ${CMAKE_CURRENT_LIST_DIR}/CommonMarkExpectedFailures.txt
    ${CMAKE_CURRENT_BINARY_DIR}/commonmark-examples)
set_tests_properties(commonmark_examples PROPERTIES TIMEOUT 900)

# The tool's own behaviour: safe by default, raw markup with --unsafe, and a clear message
# where it cannot do what it is asked.
set(markdown_sample ${CMAKE_CURRENT_LIST_DIR}/data/tool-sample.md)
foreach(check
    "safe|${markdown_sample}|<h1 id=\"tool-sample\">Tool <em>sample</em></h1>.<p><em>a</em> &lt;b&gt;</p>"
    "unsafe|--unsafe;${markdown_sample}|<p><em>a</em> <b></p>"
    "classic|--dialect;classic;${markdown_sample}|<h1>Tool <em>sample</em></h1>.<p><em>a</em> <b></p>"
    "bad_dialect|--dialect;other;${markdown_sample}|zelvo-markdown: unknown dialect \"other\""
    "missing_file|${markdown_sample}.missing|zelvo-markdown: cannot read"
    "bad_option|--fast|usage: zelvo-markdown")
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 name)
  string(REGEX REPLACE "^[^|]*\\|([^|]*)\\|.*$" "\\1" arguments "${check}")
  string(REGEX REPLACE "^[^|]*\\|[^|]*\\|" "" expected "${check}")
  add_test(NAME markdown_tool_${name} COMMAND zelvo-markdown ${arguments})
  set_tests_properties(markdown_tool_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endforeach()

# Documents of the classic dialect with every block and span kind, and the HTML worked out
# for them by hand.
foreach(sample classic-sample classic-extended)
  add_test(NAME markdown_tool_${sample}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:zelvo-markdown>
      "-DARGS=--dialect|classic|${CMAKE_CURRENT_LIST_DIR}/data/${sample}.md"
      -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/data/${sample}.html
      -P ${CMAKE_CURRENT_LIST_DIR}/CompareToolOutput.cmake)
endforeach()

add_test(NAME markdown_tool_long_output
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:zelvo-markdown> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tool-long-output
    -P ${CMAKE_CURRENT_LIST_DIR}/ToolLongOutput.cmake)
