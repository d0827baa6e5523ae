# The web build's tests (label "web"): unit tests compiled to WebAssembly
# and run by node, the module against the native program
# (same_bits.py, the console's own fixtures), and the page in Chromium
# (page_test.py, label "browser" too).
#
# The native program they compare with is the release preset's; CI builds it
# first.  Another one may be named with CALKOWANIE_NATIVE_PROGRAM.
set(CALKOWANIE_NATIVE_PROGRAM "${PROJECT_SOURCE_DIR}/build/release/calkowanie" CACHE FILEPATH
  "The native program the module's bits and bytes are compared with")
set(node ${CMAKE_CROSSCOMPILING_EMULATOR})
set(module $<TARGET_FILE:calkowanie_module>)

# The unit tests of the arithmetic, whose WebAssembly paths differ from the
# native ones (the sine's block loop, the point plan's fill, the reading of
# numbers over strtod): the hard cases and the exact values against mpmath's.
# The texts and pictures built on them are held against the native program's
# by same_bits.py below.  Threads, the terminal and a machine's files are the
# native tests' part.
add_unit_tests(multiword_tests calkowanie_multiword multiword/multiword_test.cpp)
add_unit_tests(sine_tests calkowanie_sine
  sine/sine_test.cpp sine/sine_accurate_test.cpp)
add_unit_tests(sums_tests calkowanie_sums
  sums/integrator_test.cpp sums/loop_contract_test.cpp sums/point_plan_test.cpp
  sums/midpoint_run_test.cpp)
add_unit_tests(exact_tests calkowanie_exact exact/exact_values_test.cpp)
target_link_libraries(exact_tests PRIVATE calkowanie_sums)
add_unit_tests(answers_tests calkowanie_answers
  answers/answer_test.cpp answers/pi_answer_test.cpp answers/words_left_test.cpp
  answers/run_refusal_test.cpp)
foreach(program IN LISTS unit_test_programs)
  add_test(NAME web.${program} COMMAND ${node} $<TARGET_FILE:${program}>)
endforeach()

add_test(NAME web.same_bits
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/web/same_bits.py"
          --module ${module} --native "${CALKOWANIE_NATIVE_PROGRAM}"
          --sine-cases "${CMAKE_CURRENT_SOURCE_DIR}/sine" ${node})
set_tests_properties(web.same_bits PROPERTIES TIMEOUT 900)

include(dialogue_tests.cmake)
add_fixture_tests(command_line web.command_line "" --
  ${node} "${CMAKE_CURRENT_SOURCE_DIR}/web/module_cli.js" ${module})

get_property(web_tests DIRECTORY PROPERTY TESTS)
set_tests_properties(${web_tests} PROPERTIES LABELS web)

# The page in headless Chromium (Debian's chromium, chromium-driver and
# python3-selenium): the Python that has selenium, which may be Debian's own
# rather than the first one on the PATH.
set(browser_python "")
foreach(python IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
  execute_process(COMMAND "${python}" -c "import selenium"
    RESULT_VARIABLE no_selenium OUTPUT_QUIET ERROR_QUIET)
  if(no_selenium EQUAL 0)
    set(browser_python "${python}")
    break()
  endif()
endforeach()
find_program(CHROMIUM chromium)
find_program(CHROMEDRIVER chromedriver)
if(browser_python AND CHROMIUM AND CHROMEDRIVER)
  add_test(NAME web.page
    COMMAND "${browser_python}" "${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.py"
            --page "${CALKOWANIE_PAGE_FOLDER}" --native "${CALKOWANIE_NATIVE_PROGRAM}"
            --screenshot "${CMAKE_CURRENT_BINARY_DIR}/strona.png")
  set_tests_properties(web.page PROPERTIES LABELS "web;browser" TIMEOUT 600)
else()
  message(WARNING "no chromium, chromedriver or python3-selenium: no test of the page in a "
                  "browser (Debian: apt-get install chromium chromium-driver python3-selenium)")
endif()
