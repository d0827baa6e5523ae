# The dialogue cases and the unit tests again, run on the Windows programs
# under wine.  They carry the label "wine"; a build without wine has none of
# them.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "wine not found: no tests for the Windows program")
  return()
endif()

include(dialogue_tests.cmake)

# A wine prefix of the build's own, so that nothing is left in the home
# directory; its slow first start is done once, before the cases, and the
# wine server is kept running between them (wine_prefix.py).  No Mono,
# no Gecko and no menu entries: console programs need none of them.
set(wine_environment
  "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=")
add_test(NAME wine.prefix
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_prefix.py"
          ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(wine.prefix PROPERTIES
  FIXTURES_SETUP wine ENVIRONMENT "${wine_environment}" TIMEOUT 300)
add_test(NAME wine.stop
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_prefix.py"
          --stop ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(wine.stop PROPERTIES
  FIXTURES_CLEANUP wine ENVIRONMENT "${wine_environment}" TIMEOUT 60)

add_dialogue_tests(wine "--windows"
  ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:calkowanie>)
add_fixture_tests(command_line wine.command_line "--windows"
  ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:calkowanie>)
add_test(NAME wine.ctrl_c
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_ctrl_c_test.py"
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:calkowanie>)
add_test(NAME wine.command_line.thread_cap
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/command_line/thread_cap_test.py" --windows
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:calkowanie>)

# The program at wine's own console, drawn on a terminal that tmux provides:
# a slip is asked again, Ctrl+Z then Enter ends the input.
find_program(TMUX_PROGRAM tmux)
if(TMUX_PROGRAM)
  add_test(NAME wine.console
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_console_test.py"
            "${TMUX_PROGRAM}" ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:calkowanie>)
else()
  message(STATUS "tmux not found: no test of the Windows program at wine's console")
endif()

# One test per TEST() found in the sources: discovering them would run wine
# at build time.  wine's background processes outlive each run, so the
# program is waited for rather than its output.
set(wine_unit_tests "")
foreach(program IN LISTS unit_test_programs)
  set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR
    "${Python3_EXECUTABLE};${CMAKE_CURRENT_SOURCE_DIR}/until_exit.py;${CMAKE_CROSSCOMPILING_EMULATOR}")
  get_target_property(program_sources ${program} SOURCES)
  gtest_add_tests(TARGET ${program} SOURCES ${program_sources} TEST_PREFIX wine.
    TEST_LIST program_tests)
  list(APPEND wine_unit_tests ${program_tests})
endforeach()

get_property(wine_tests DIRECTORY PROPERTY TESTS)
set_tests_properties(${wine_tests} PROPERTIES LABELS wine)
list(REMOVE_ITEM wine_tests wine.prefix wine.stop)
set_tests_properties(${wine_tests} PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}" TIMEOUT 120)
# The thread tests hand over tiny blocks among eight threads: slow on a busy
# machine, natively as under wine.
set_tests_properties(${wine_unit_tests} PROPERTIES TIMEOUT 600)
