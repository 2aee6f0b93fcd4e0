# The examples of the CommonMark standard through zelvo-markdown, as one ctest case that
# prints how many pass. The list beside this file names every example expected to fail and
# why the engine settles it differently.
add_executable(zelvo_commonmark_examples ${CMAKE_CURRENT_LIST_DIR}/../tools/CommonMarkExamples.cpp)
target_link_libraries(zelvo_commonmark_examples PRIVATE zelvo_core)
add_test(NAME commonmark_examples
  COMMAND zelvo_commonmark_examples $<TARGET_FILE:zelvo-markdown>
    ${CMAKE_CURRENT_LIST_DIR}/data/commonmark-spec-0.31.2.json
    ${CMAKE_CURRENT_LIST_DIR}/CommonMarkExpectedFailures.txt
    ${CMAKE_CURRENT_BINARY_DIR}/commonmark-examples)
set_tests_properties(commonmark_examples PROPERTIES TIMEOUT 900)
