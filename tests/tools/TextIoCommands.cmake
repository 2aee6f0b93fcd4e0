# zelvo-textio's replace, sort and compare commands on small files, their saved bytes and
# counts against what the editor's commands make of them; the benchmarks set these commands
# beside sed, sort and diff.
add_test(NAME textio_commands
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:zelvo-textio> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/textio_commands
                 -P ${CMAKE_CURRENT_LIST_DIR}/TextIoCommandsCheck.cmake)
