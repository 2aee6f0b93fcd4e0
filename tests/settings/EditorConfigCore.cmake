# The public EditorConfig core test suite, run through its own CMake project against
# zelvo-editorconfig as one ctest case. The suite lies outside the repository, beside the
# clone (shared/oracles/); where it is absent the case is skipped, saying so.
set(ZELVO_EDITORCONFIG_CORE_SUITE "${CMAKE_SOURCE_DIR}/../shared/oracles/editorconfig-core-test"
    CACHE PATH "Folder of the EditorConfig core test suite")
if(NOT IS_DIRECTORY "${ZELVO_EDITORCONFIG_CORE_SUITE}")
  message(STATUS "EditorConfig core suite not found at ${ZELVO_EDITORCONFIG_CORE_SUITE}: "
                 "its ctest case will be skipped")
endif()
add_test(NAME editorconfig_core
  COMMAND ${CMAKE_COMMAND}
    -DSUITE=${ZELVO_EDITORCONFIG_CORE_SUITE}
    -DTOOL=$<TARGET_FILE:zelvo-editorconfig>
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/editorconfig-core
    -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/EditorConfigCoreExpectedFailures.txt
    -DGENERATOR=${CMAKE_GENERATOR}
    -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -DCTEST=${CMAKE_CTEST_COMMAND}
    -P ${CMAKE_CURRENT_LIST_DIR}/RunEditorConfigCore.cmake)
set_tests_properties(editorconfig_core PROPERTIES
  SKIP_REGULAR_EXPRESSION "EditorConfig core suite skipped"
  TIMEOUT 900)
