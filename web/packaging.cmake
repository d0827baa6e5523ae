# The web page's zip (the `web` workflow preset): one folder,
# calkowanie-web-<version>, holding the page as the build writes it, the
# Polish guide to it and the licence, both with Windows line ends (the
# guide with a byte-order mark), as in the Windows zip: teachers open them
# in Notepad as often as anywhere.
set(licence_file "${PROJECT_SOURCE_DIR}/LICENSE")
set(guide_file "${PROJECT_BINARY_DIR}/web/CZYTAJ.txt")
configure_file("${PROJECT_SOURCE_DIR}/web/CZYTAJ.txt" "${guide_file}" @ONLY)

include("${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake")
add_windows_texts(web_texts "${PROJECT_BINARY_DIR}/web/texts" web_texts
  "${guide_file}" CZYTAJ.txt ON
  "${licence_file}" LICENSE.txt OFF)

install(DIRECTORY "${CALKOWANIE_PAGE_FOLDER}/" DESTINATION .)
install(FILES ${web_texts} DESTINATION .)

set(CPACK_PACKAGE_NAME calkowanie-web)
set(CPACK_PACKAGE_VENDOR "the calkowanie developers")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "calkowanie-web-${PROJECT_VERSION}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
