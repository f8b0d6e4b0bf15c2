# GoogleTest: the installed package where this target has one (natively,
# Debian's libgtest-dev), else built here from its sources (the Windows
# targets: no GoogleTest is installed for the mingw-w64 compilers).
set(VANTOREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built with the tests where no installed GoogleTest is found for the target")
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  if(NOT EXISTS ${VANTOREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest: no installed package for this target, and no sources in "
      "VANTOREL_GOOGLETEST_SOURCE (${VANTOREL_GOOGLETEST_SOURCE}); run make setup, or set it")
  endif()
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # SYSTEM: its headers warn nothing in our tests; its own code keeps its
  # warnings as warnings under VANTOREL_WERROR.
  add_subdirectory(${VANTOREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
endif()
include(GoogleTest)

# vantorel_add_test(NAME SOURCES... LIBS ... [TIMEOUT S] [TIMEOUT_32 S]): a
# GoogleTest program in tests/, registered with CTest where this build can run
# it. Each test has a time limit of its own, about three times what it took
# on a loaded 2-core machine, so that a stuck test is seen in minutes:
#   TIMEOUT     each case, where every case runs in a process of its own
#               (natively and under wine64); 30 s unless given
#   TIMEOUT_32  the whole program under the emulated 32-bit Wine, where one
#               process runs all its cases; 60 s unless given
function(vantorel_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT;TIMEOUT_32" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 30)
  endif()
  if(NOT T_TIMEOUT_32)
    set(T_TIMEOUT_32 60)
  endif()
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
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT_32})
  elseif(VANTOREL_RUN_TESTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${VANTOREL_TEST_BIN} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
