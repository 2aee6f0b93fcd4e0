# zelvo-textio's replace and sort commands on small files, their saved bytes against what the
# editor's commands make of them; the benchmarks set these commands beside sed and sort.
add_test(NAME textio_commands
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:zelvo-textio> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/textio_commands
                 -P ${CMAKE_CURRENT_LIST_DIR}/TextIoCommandsCheck.cmake)
