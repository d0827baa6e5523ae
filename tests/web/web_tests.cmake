# The web build's tests (label "web"): unit tests compiled to WebAssembly
# and run by node, the module against the native program
# (same_bits.py, the console's own fixtures), and the page in Chromium
# (page_test.py and page_rules_test.py, label "browser" too).
#
# The native program they compare with is the release preset's; CI builds it
# first.  Another one may be named with CALKOWANIE_NATIVE_PROGRAM.
set(CALKOWANIE_NATIVE_PROGRAM "${PROJECT_SOURCE_DIR}/build/release/calkowanie" CACHE FILEPATH
  "The native program the module's bits and bytes are compared with")
set(node ${CMAKE_CROSSCOMPILING_EMULATOR})
set(module $<TARGET_FILE:calkowanie_module>)

# The unit tests (tests/CMakeLists.txt says which the web build takes).
foreach(program IN LISTS unit_test_programs)
  add_test(NAME web.${program} COMMAND ${node} $<TARGET_FILE:${program}>)
endforeach()

add_test(NAME web.same_bits
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/web/same_bits.py"
          --module ${module} --native "${CALKOWANIE_NATIVE_PROGRAM}"
          --sine-cases "${CMAKE_CURRENT_SOURCE_DIR}/sine" ${node})
set_tests_properties(web.same_bits PROPERTIES TIMEOUT 900)

# The page's spread of a long run over workers, through the module's API.
add_test(NAME web.block_api
  COMMAND ${node} "${CMAKE_CURRENT_SOURCE_DIR}/web/block_api_test.js" ${module})
set_tests_properties(web.block_api PROPERTIES TIMEOUT 300)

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
# axe-core, for the page's accessibility check, comes from npm:
# `npm ci --prefix tests/web/axe` (.ci/run does it before the web tests).
set(axe_script "${CMAKE_CURRENT_SOURCE_DIR}/web/axe/node_modules/axe-core/axe.min.js")
if(browser_python AND CHROMIUM AND CHROMEDRIVER)
  set(axe_option)
  if(EXISTS "${axe_script}")
    set(axe_option --axe "${axe_script}")
  else()
    message(WARNING "no ${axe_script}: the page's accessibility check is skipped "
                    "(npm ci --prefix tests/web/axe)")
  endif()
  add_test(NAME web.page
    COMMAND "${browser_python}" "${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.py"
            --page "${CALKOWANIE_PAGE_FOLDER}" --native "${CALKOWANIE_NATIVE_PROGRAM}"
            --guide "${PROJECT_SOURCE_DIR}/web/CZYTAJ.txt" ${axe_option}
            --screenshot "${CMAKE_CURRENT_BINARY_DIR}/strona")
  set_tests_properties(web.page PROPERTIES LABELS "web;browser" TIMEOUT 600)
  # The rules side by side, the chosen rule's picture and the loop's steps.
  add_test(NAME web.page_rules
    COMMAND "${browser_python}" "${CMAKE_CURRENT_SOURCE_DIR}/web/page_rules_test.py"
            --page "${CALKOWANIE_PAGE_FOLDER}" --native "${CALKOWANIE_NATIVE_PROGRAM}")
  set_tests_properties(web.page_rules PROPERTIES LABELS "web;browser" TIMEOUT 600)
  add_test(NAME web.page_workers
    COMMAND "${browser_python}" "${CMAKE_CURRENT_SOURCE_DIR}/web/page_workers_test.py"
            --page "${CALKOWANIE_PAGE_FOLDER}" --native "${CALKOWANIE_NATIVE_PROGRAM}")
  set_tests_properties(web.page_workers PROPERTIES LABELS "web;browser" TIMEOUT 300)
else()
  message(WARNING "no chromium, chromedriver or python3-selenium: no test of the page in a "
                  "browser (Debian: apt-get install chromium chromium-driver python3-selenium)")
endif()
