# The web page's zip (the `web` workflow preset): one folder,
# calkowanie-web-<version>, holding the page as the build writes it, the
# Polish guide to it and the licence, both with Windows line ends (the
# guide with a byte-order mark), as in the Windows zip: teachers open them
# in Notepad as often as anywhere.
set(licence_file "${PROJECT_SOURCE_DIR}/LICENSE")
set(guide_file "${PROJECT_BINARY_DIR}/web/CZYTAJ.txt")
configure_file("${PROJECT_SOURCE_DIR}/web/CZYTAJ.txt" "${guide_file}" @ONLY)

set(web_texts)
foreach(pair IN ITEMS "${guide_file}|CZYTAJ.txt|ON" "${licence_file}|LICENSE.txt|OFF")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 name)
  list(GET pair 2 bom)
  set(output "${PROJECT_BINARY_DIR}/web/texts/${name}")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DBOM=${bom}
            -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
    COMMENT "Writing ${name} with Windows line ends"
    VERBATIM)
  list(APPEND web_texts "${output}")
endforeach()
add_custom_target(web_texts ALL DEPENDS ${web_texts})

install(DIRECTORY "${CALKOWANIE_PAGE_FOLDER}/" DESTINATION .)
install(FILES ${web_texts} DESTINATION .)

set(CPACK_PACKAGE_NAME calkowanie-web)
set(CPACK_PACKAGE_VENDOR "the calkowanie developers")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "calkowanie-web-${PROJECT_VERSION}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
