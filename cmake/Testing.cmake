# Test programs. Every test class is a CTest test of its own, but the classes of one area of tests/
# (its first folder: core, incidents, observe, …) are compiled into one program, tests_<area>,
# which runs the class CTest names: `tests/bin/tests_incidents tst_detail_ui -v2`. One program per
# area instead of one per class saves a moc run, a link and (in unity builds) the parse of the Qt
# headers for every class. tests/support/test_main.h says how a test file registers its class.
#
# tollvane_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [SCREENS]
#                   [ENV <VAR=value...>] [TIMEOUT <s>] [DEFINITIONS <defs...>] [DEPENDS <targets...>])
# <name> is the base name of the first source (the name its class is registered under). LIBS are
# linked to the area's program; DEFINITIONS are given to this test's sources only (which keeps them
# out of unity batches); DEPENDS are built before the program. Every test runs offscreen with
# isolated home, config, data and runtime folders so no test touches the developer's own state.
#
# SCREENS: the test shows Qt Quick screens. Qt Quick's image cache keeps what it decoded beyond the
# engine a test tears down, and tests/lsan.supp tells that from our own leaks by the functions on
# the allocation stack. The fast unwinder stops inside Qt (built without frame pointers), so these
# tests unwind allocations in full, but only 10 frames deep: the cache's frames are within the
# first 6, and the default 30 frames made the slowest screen tests four to five times slower.
#
# Names local to a test file (anonymous namespaces, statics) must be unique within its area, as the
# unity build batches the area's files.
set(TOLLVANE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests)
get_filename_component(TOLLVANE_TESTS_DIR ${TOLLVANE_TESTS_DIR} ABSOLUTE)

function(tollvane_add_test name)
  cmake_parse_arguments(T "SCREENS" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;DEFINITIONS;DEPENDS" ${ARGN})
  file(RELATIVE_PATH relative ${TOLLVANE_TESTS_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${relative}")
  if(area STREQUAL "" OR area MATCHES "^\\.\\.")
    message(FATAL_ERROR "tollvane_add_test(${name}) outside an area folder of tests/")
  endif()
  list(GET T_SOURCES 0 first)
  get_filename_component(registered ${first} NAME_WE)
  if(NOT registered STREQUAL name)
    message(FATAL_ERROR "tollvane_add_test(${name}): its first source must be ${name}.cpp")
  endif()
  set(program tests_${area})

  set(sources "")
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND sources ${source})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TOLLVANE_TEST_PROGRAMS ${program})
  set_property(GLOBAL APPEND PROPERTY TOLLVANE_TEST_${program}_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY TOLLVANE_TEST_${program}_LIBS ${T_LIBS})
  set_property(GLOBAL APPEND PROPERTY TOLLVANE_TEST_${program}_DEPENDS ${T_DEPENDS})
  if(T_DEFINITIONS)
    foreach(source IN LISTS sources)
      set_property(GLOBAL APPEND PROPERTY TOLLVANE_TEST_${program}_DEFINED ${source})
      set_property(GLOBAL PROPERTY TOLLVANE_TEST_DEFINITIONS_${source} ${T_DEFINITIONS})
    endforeach()
  endif()

  set(asan_options detect_leaks=1:abort_on_error=0)
  if(T_SCREENS)
    string(APPEND asan_options :fast_unwind_on_malloc=0:malloc_context_size=10)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-env.sh ${CMAKE_BINARY_DIR}/tests/bin/${program} ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TOLLVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TOLLVANE_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/tests/bin;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=${asan_options};UBSAN_OPTIONS=print_stacktrace=1;${T_ENV}")
endfunction()

# Creates the programs the tests above were added to; called once, at the end of tests/.
function(tollvane_add_test_programs)
  get_property(programs GLOBAL PROPERTY TOLLVANE_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  foreach(program IN LISTS programs)
    get_property(sources GLOBAL PROPERTY TOLLVANE_TEST_${program}_SOURCES)
    get_property(libs GLOBAL PROPERTY TOLLVANE_TEST_${program}_LIBS)
    get_property(depends GLOBAL PROPERTY TOLLVANE_TEST_${program}_DEPENDS)
    get_property(defined GLOBAL PROPERTY TOLLVANE_TEST_${program}_DEFINED)
    list(REMOVE_DUPLICATES libs)
    list(REMOVE_DUPLICATES sources)
    qt_add_executable(${program} ${sources})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_link_libraries(${program} PRIVATE tollvane_test_main Qt6::Test ${libs})
    foreach(source IN LISTS defined)
      get_property(definitions GLOBAL PROPERTY TOLLVANE_TEST_DEFINITIONS_${source})
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})
    endforeach()
    if(depends)
      list(REMOVE_DUPLICATES depends)
      add_dependencies(${program} ${depends})
    endif()
    tollvane_precompile_qt(${program})
  endforeach()
endfunction()
