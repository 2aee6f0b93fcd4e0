# Run by ctest as a script: TOOL is zelvo-textio, WORK a folder of its own.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# Writes INPUT, runs the tool's COMMAND with the arguments after OUT, and compares the saved
# file with EXPECTED and the printed text with PRINTED.
function(check name input expected printed command)
  file(WRITE "${WORK}/${name}.in" "${input}")
  execute_process(COMMAND "${TOOL}" ${command} "${WORK}/${name}.in" "${WORK}/${name}.out" ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    set(failures "${failures}\n${name}: exit ${rc}: ${err}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${WORK}/${name}.out" saved)
  if(NOT saved STREQUAL expected)
    set(failures "${failures}\n${name}: saved [${saved}], expected [${expected}]" PARENT_SCOPE)
  elseif(NOT out STREQUAL printed)
    set(failures "${failures}\n${name}: printed [${out}], expected [${printed}]" PARENT_SCOPE)
  endif()
endfunction()

check(replace_every "struct a;\nstruct b { struct c; };\nStruct d;\n"
      "structure a;\nstructure b { structure c; };\nStruct d;\n" "replaced=3\n" replace struct structure)
check(replace_none "int a;\nint b;\n" "int a;\nint b;\n" "replaced=0\n" replace struct structure)
check(replace_utf8 "Größe: größe\n" "Size: größe\n" "replaced=1\n" replace "Größe" "Size")
check(replace_no_last_break "a struct" "a structure" "replaced=1\n" replace struct structure)
check(sort_text "item10 b\nItem9 a\nitem9 c\nalpha\n" "alpha\nItem9 a\nitem9 c\nitem10 b\n" "" sort text)
check(sort_numeric "10 ten\n9.5 nine\n-2 minus\n100 hundred\n"
      "-2 minus\n9.5 nine\n10 ten\n100 hundred\n" "" sort numeric)

# compare counts the lines out of the first file and in from the second as a line diff does:
# a changed line is one of each, an added or removed line one.
function(check_compare name old new printed)
  file(WRITE "${WORK}/${name}.old" "${old}")
  file(WRITE "${WORK}/${name}.new" "${new}")
  execute_process(COMMAND "${TOOL}" compare "${WORK}/${name}.old" "${WORK}/${name}.new"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL printed)
    set(failures "${failures}\n${name}: exit ${rc}, printed [${out}], expected [${printed}] ${err}" PARENT_SCOPE)
  endif()
endfunction()
check_compare(compare_same "a\nb\n" "a\nb\n" "edits=0\n")
check_compare(compare_edits "a\nb\nc\nd\n" "a\nB\nc\nd\ne\n" "edits=3\n")
check_compare(compare_gone "a\nb\nc\n" "c\n" "edits=2\n")

# info prints what the load made of a file; its process ends without taking the document apart,
# and the line still reaches the pipe.
file(WRITE "${WORK}/info.txt" "Größe\r\nb\r\n")
execute_process(COMMAND "${TOOL}" info "${WORK}/info.txt" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "codepage=65001 bom=0 breaks=sttWindows lines=3\n")
  set(failures "${failures}\ninfo: exit ${rc}, printed [${out}] ${err}")
endif()

# A file that is not there and an order not known fail, and write nothing.
execute_process(COMMAND "${TOOL}" sort "${WORK}/missing.txt" "${WORK}/missing.out" text RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0 OR EXISTS "${WORK}/missing.out")
  set(failures "${failures}\nmissing file: exit ${rc}")
endif()
execute_process(COMMAND "${TOOL}" sort "${WORK}/sort_text.in" "${WORK}/unknown.out" backwards RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2 OR EXISTS "${WORK}/unknown.out")
  set(failures "${failures}\nunknown order: exit ${rc}")
endif()

execute_process(COMMAND "${TOOL}" compare "${WORK}/missing.txt" "${WORK}/sort_text.in" RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  set(failures "${failures}\ncompare with a missing file: exit ${rc}")
endif()

if(failures)
  message(FATAL_ERROR "zelvo-textio:${failures}")
endif()
