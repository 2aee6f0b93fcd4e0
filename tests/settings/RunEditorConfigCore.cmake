# Configures the EditorConfig core test suite for the tool, runs it, and compares its
# failures with the list of expected ones: passes when exactly those fail. A listed test
# that passes (or is gone) fails the run as well, so that the list stays true.
#
# cmake -DSUITE=... -DTOOL=... -DWORK=... -DEXPECTED=... -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DCTEST=... -P RunEditorConfigCore.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SUITE}")
  message("EditorConfig core suite skipped: no folder ${SUITE}")
  return()
endif()
foreach(required TOOL WORK EXPECTED CTEST)
  if("${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

# A fresh folder each run, so that no cache of an earlier tool or generator is reused.
file(REMOVE_RECURSE "${WORK}")
set(generator_args)
if(NOT "${GENERATOR}" STREQUAL "")
  list(APPEND generator_args -G "${GENERATOR}")
endif()
if(NOT "${MAKE_PROGRAM}" STREQUAL "")
  list(APPEND generator_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SUITE}" -B "${WORK}" ${generator_args} "-DEDITORCONFIG_CMD=${TOOL}"
  RESULT_VARIABLE configured OUTPUT_VARIABLE configure_log ERROR_VARIABLE configure_log)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the EditorConfig core suite failed:\n${configure_log}")
endif()

execute_process(COMMAND "${CTEST}" --test-dir "${WORK}" -N OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "listing the EditorConfig core suite failed:\n${listing}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" entries "${listing}")
set(all_tests)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${entry}")
  string(STRIP "${name}" name)
  list(APPEND all_tests "${name}")
endforeach()
list(LENGTH all_tests total)
if(total EQUAL 0)
  message(FATAL_ERROR "the EditorConfig core suite holds no test:\n${listing}")
endif()

# The run fails while some of its tests fail; what failed is read from ctest's own record.
execute_process(COMMAND "${CTEST}" --test-dir "${WORK}" -j 4 --timeout 60 --output-on-failure
                OUTPUT_VARIABLE run_log ERROR_VARIABLE run_log)
set(failed)
set(failed_record "${WORK}/Testing/Temporary/LastTestsFailed.log")
if(EXISTS "${failed_record}")
  file(STRINGS "${failed_record}" records)
  foreach(record IN LISTS records)
    string(REGEX REPLACE "^[0-9]+:" "" name "${record}")
    list(APPEND failed "${name}")
  endforeach()
endif()
if(NOT run_log MATCHES "tests passed")
  message(FATAL_ERROR "the EditorConfig core suite did not run:\n${run_log}")
endif()

# The expected failures: one name a line; "#" starts a comment.
file(STRINGS "${EXPECTED}" lines)
set(expected)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(NOT line STREQUAL "")
    list(APPEND expected "${line}")
  endif()
endforeach()

set(unexpected ${failed})
if(expected)
  list(REMOVE_ITEM unexpected ${expected})
endif()
set(stale ${expected})
if(failed)
  list(REMOVE_ITEM stale ${failed})
endif()
list(LENGTH failed failures)
math(EXPR passes "${total} - ${failures}")
list(LENGTH expected expected_count)
message("EditorConfig core suite: ${passes} of ${total} pass; ${failures} fail, "
        "${expected_count} of them listed as expected")

if(unexpected OR stale)
  message("${run_log}")
  set(problems "")
  if(unexpected)
    list(JOIN unexpected "\n  " shown)
    string(APPEND problems "failed, not expected to:\n  ${shown}\n")
  endif()
  if(stale)
    list(JOIN stale "\n  " shown)
    string(APPEND problems "listed as expected failures, but passed or are not in the suite:\n  ${shown}\n")
  endif()
  message(FATAL_ERROR "${problems}")
endif()
