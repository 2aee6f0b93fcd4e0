# The expander's fuzz test once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in every test run: built from the expander's sources and the few platform units they use,
# so that no sanitized build of the whole core is needed. Left out where the whole build
# already carries a sanitizer (they do not mix) or is a libFuzzer build.
if(ZELVO_SANITIZE OR ZELVO_LIBFUZZER)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(Threads REQUIRED)
set(emmet_asan_src ${PROJECT_SOURCE_DIR}/src)
file(GLOB emmet_sources CONFIGURE_DEPENDS ${emmet_asan_src}/emmet/*.cpp)
set(emmet_asan_units textbuf/MarkupEscape platform/IniDocument platform/ProfileFiles platform/FileIO
  platform/TextCodec platform/CodePages platform/Utf8 platform/StrToInt)
list(TRANSFORM emmet_asan_units PREPEND ${emmet_asan_src}/)
list(TRANSFORM emmet_asan_units APPEND .cpp)
add_executable(zelvo_tests_emmet_asan ${CMAKE_CURRENT_LIST_DIR}/EmmetFuzzTest.cpp ${emmet_sources}
  ${emmet_asan_units})
target_include_directories(zelvo_tests_emmet_asan PRIVATE ${emmet_asan_src} ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_compile_options(zelvo_tests_emmet_asan PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
target_link_options(zelvo_tests_emmet_asan PRIVATE -fsanitize=address,undefined)
target_compile_definitions(zelvo_tests_emmet_asan PRIVATE ZELVO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
  ZELVO_PROGRAM_DATA="${PROJECT_SOURCE_DIR}/data")
target_link_libraries(zelvo_tests_emmet_asan PRIVATE GTest::gtest_main PkgConfig::UCHARDET ICU::uc ICU::i18n
  ICU::data Threads::Threads)
add_test(NAME emmet_asan COMMAND zelvo_tests_emmet_asan --gtest_brief=1)
set_tests_properties(emmet_asan PROPERTIES TIMEOUT 600
  ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
