# The zips' texts with Windows line ends (cmake/crlf.cmake), made at build
# time so that an edited text reaches the zip:
#
#   add_windows_texts(<target> <folder> <variable>
#                     <input> <name> <byte-order mark ON|OFF> ...)
#
# writes each <input> to <folder>/<name>, builds them all with <target>, and
# sets <variable> to the files written.
function(add_windows_texts target folder variable)
  set(outputs "")
  set(texts ${ARGN})
  while(texts)
    list(POP_FRONT texts input name bom)
    set(output "${folder}/${name}")
    add_custom_command(OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DBOM=${bom}
              -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      COMMENT "Writing ${name} with Windows line ends"
      VERBATIM)
    list(APPEND outputs "${output}")
  endwhile()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set(${variable} ${outputs} PARENT_SCOPE)
endfunction()
