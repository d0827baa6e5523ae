# What the packages hold beside the program, and how CPack makes them:
# a zip from the Windows build, a .deb from the native Linux build.
# CMakePresets.json names the commands (the `zip` and `deb` workflows).

set(licence_file "${PROJECT_SOURCE_DIR}/LICENSE")
set(readme_file "${PROJECT_SOURCE_DIR}/README.md")
# The user's guide in Polish (UTF-8), for a student rather than a developer:
# the README with its build lines stays in the source tree.
set(guide_file "${PROJECT_BINARY_DIR}/doc/CZYTAJ.txt")
configure_file("${PROJECT_SOURCE_DIR}/doc/CZYTAJ.txt" "${guide_file}" @ONLY)

if(WIN32)
  # CZYTAJ.txt and LICENSE.txt with Windows line ends, the guide with a
  # byte-order mark, made at build time so that an edited text reaches the zip.
  set(windows_texts)
  foreach(pair IN ITEMS "${guide_file}|CZYTAJ.txt|ON" "${licence_file}|LICENSE.txt|OFF")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 input)
    list(GET pair 1 name)
    list(GET pair 2 bom)
    set(output "${PROJECT_BINARY_DIR}/${name}")
    add_custom_command(OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DBOM=${bom}
              -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      COMMENT "Writing ${name} with Windows line ends"
      VERBATIM)
    list(APPEND windows_texts "${output}")
  endforeach()
  add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
  install(FILES ${windows_texts} DESTINATION "${CMAKE_INSTALL_BINDIR}")
else()
  install(FILES "${licence_file}" "${readme_file}" "${guide_file}"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

set(CPACK_PACKAGE_NAME calkowanie)
set(CPACK_PACKAGE_VENDOR "the calkowanie developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "pole pod |sin x| metoda punktu srodkowego / midpoint rule for |sin x|")
set(CPACK_RESOURCE_FILE_LICENSE "${licence_file}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "calkowanie-${PROJECT_VERSION}-win64")
  # One folder, calkowanie-<version>-win64, holds the three files, so that
  # unpacking into Downloads leaves one folder there rather than three files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CALKOWANIE_MAINTAINER "the calkowanie developers <calkowanie@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CALKOWANIE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The summary above is the first line; this is the long description.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Program konsolowy, ktory szacuje pole pod wykresem y = |sin x| miedzy dwiema
granicami metoda prostokatow (regula punktu srodkowego). Bez argumentow pyta
po polsku o poczatek, koniec i liczbe przedzialow; z argumentami jest
poleceniem dla skryptow. Pokazuje tez dokladne pole, blad metody i blad
zaokraglen petli.

A console program that estimates the area under y = |sin x| between two
limits by the midpoint rule. Run without arguments it asks in Polish for the
start, the end and the number of subintervals; with arguments it is a command
for scripts. It also shows the true area, the method's error and the
rounding error of the loop.]=])
endif()

include(CPack)
