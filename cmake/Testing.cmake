# tollvane_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [SCREENS]
#                   [ENV <VAR=value...>] [TIMEOUT <s>])
# One Qt Test executable, registered with CTest. Every test runs offscreen with isolated
# home, config, data and runtime folders so no test touches the developer's own state.
#
# SCREENS: the test shows Qt Quick screens. Qt Quick's image cache keeps what it decoded beyond the
# engine a test tears down, and tests/lsan.supp tells that from our own leaks by the functions on
# the allocation stack. The fast unwinder stops inside Qt (built without frame pointers), so these
# tests unwind allocations in full, but only 10 frames deep: the cache's frames are within the
# first 6, and the default 30 frames made the slowest screen tests four to five times slower.
function(tollvane_add_test name)
  cmake_parse_arguments(T "SCREENS" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  set(asan_options detect_leaks=1:abort_on_error=0)
  if(T_SCREENS)
    string(APPEND asan_options :fast_unwind_on_malloc=0:malloc_context_size=10)
  endif()
  qt_add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  tollvane_precompile_qt(${name})
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-env.sh $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TOLLVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TOLLVANE_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/tests/bin;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=${asan_options};UBSAN_OPTIONS=print_stacktrace=1;${T_ENV}")
endfunction()
