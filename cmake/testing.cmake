# GoogleTest from Debian's sources, built per target.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# vantorel_add_test(NAME SOURCES... LIBS ...): a GoogleTest program in tests/,
# registered with CTest where this build can run it.
function(vantorel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOREL_TEST_BIN})
  target_compile_definitions(${name} PRIVATE VANTOREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(VANTOREL_RUN_TESTS AND VANTOREL_EMULATED_32)
    # Under the emulated 32-bit Wine every process translates Wine's and the
    # program's code anew (a window test's process takes 10 to 30 s to start
    # and make its windows), so each program runs all its cases in one
    # process: the same cases, one CTest test per program.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${VANTOREL_TEST_BIN})
  elseif(VANTOREL_RUN_TESTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${VANTOREL_TEST_BIN})
  endif()
endfunction()
