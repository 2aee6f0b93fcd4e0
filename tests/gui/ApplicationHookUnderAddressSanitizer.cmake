# The windows' application hook once more under AddressSanitizer, in every test run: a hook
# left on the application after its window closed would read freed memory. Built from the
# hook's own unit, so no sanitized build of the whole front end is needed. Left out where the
# whole build already carries a sanitizer (they do not mix) or is a libFuzzer build.
if(ZELVO_SANITIZE OR ZELVO_LIBFUZZER OR NOT ZELVO_BUILD_GUI)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
add_executable(zelvo_tests_hook_asan_qt ${CMAKE_CURRENT_LIST_DIR}/ApplicationHookTest.cpp
  ${PROJECT_SOURCE_DIR}/src/app/forms/ApplicationHook.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp)
target_include_directories(zelvo_tests_hook_asan_qt PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(zelvo_tests_hook_asan_qt PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
target_link_options(zelvo_tests_hook_asan_qt PRIVATE -fsanitize=address,undefined)
target_link_libraries(zelvo_tests_hook_asan_qt PRIVATE GTest::gtest Qt6::Widgets)
add_test(NAME hook_asan COMMAND zelvo_tests_hook_asan_qt --gtest_brief=1)
# Qt's own allocations at exit are not this test's concern.
set_tests_properties(hook_asan PROPERTIES TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
