# add_fixture_tests(FOLDER PREFIX RUNNER_OPTIONS PROGRAM...): one CTest test a
# case; each directory under FOLDER/ is a case (dialogue/ cases hold `input`,
# command_line/ cases hold `args`).  Python is named by its path: as a
# target it would be run under wine in the Windows build.
function(add_fixture_tests folder prefix runner_options)
  file(GLOB case_dirs LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*")
  foreach(case_dir IN LISTS case_dirs)
    # A folder of cases may hold other files (tests/command_line/ holds the
    # command line's unit tests too): each case is a folder.
    if(NOT IS_DIRECTORY "${case_dir}")
      continue()
    endif()
    get_filename_component(case_name "${case_dir}" NAME)
    add_test(NAME ${prefix}.${case_name}
      COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/dialogue/run_dialogue.py"
              ${runner_options} --case "${case_dir}" ${ARGN})
  endforeach()
endfunction()

# add_dialogue_tests(PREFIX RUNNER_OPTIONS PROGRAM...): the dialogue cases.
function(add_dialogue_tests prefix runner_options)
  add_fixture_tests(dialogue ${prefix} "${runner_options}" ${ARGN})
endfunction()
