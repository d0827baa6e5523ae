# What the packages hold beside the program, and how CPack makes them:
# a zip from the Windows build, a .deb from the native Linux build.
# CMakePresets.json names the commands (the `zip` and `deb` workflows).
#
# Both carry the same texts for the program's users: the Polish guide
# (CZYTAJ.txt), the user's manual (doc/manual.md) with the two pictures it
# shows, and the licence.  The README, with its build lines, is for the
# developers and stays in the source tree.

set(licence_file "${PROJECT_SOURCE_DIR}/LICENSE")
set(manual_file "${PROJECT_SOURCE_DIR}/doc/manual.md")
set(pictures "${PROJECT_SOURCE_DIR}/doc/prostokaty.png" "${PROJECT_SOURCE_DIR}/doc/bledy.png")
# The guide with the version filled in.
set(guide_file "${PROJECT_BINARY_DIR}/doc/CZYTAJ.txt")
configure_file("${PROJECT_SOURCE_DIR}/doc/CZYTAJ.txt" "${guide_file}" @ONLY)

if(WIN32)
  # The texts with Windows line ends, the guide with a byte-order mark.  The
  # manual is MANUAL.txt there, a name Notepad opens on a double-click.
  include("${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake")
  add_windows_texts(windows_texts "${PROJECT_BINARY_DIR}" windows_texts
    "${guide_file}" CZYTAJ.txt ON
    "${licence_file}" LICENSE.txt OFF
    "${manual_file}" MANUAL.txt OFF)
  install(FILES ${windows_texts} ${pictures} DESTINATION "${CMAKE_INSTALL_BINDIR}")
else()
  # Debian's copyright file in its machine-readable form, made from LICENSE
  # (its copyright line and its terms) so that the two cannot differ.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${licence_file}")
  file(READ "${licence_file}" licence_text)
  if(NOT licence_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" before its terms")
  endif()
  set(debian_copyright_holder "${CMAKE_MATCH_1}")
  # In the format, each line of the text is indented by a space, and an
  # empty line is a lone full stop.
  string(REPLACE "\n\n" "\n.\n" debian_licence_terms "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " debian_licence_terms "${debian_licence_terms}")
  set(debian_copyright "${PROJECT_BINARY_DIR}/doc/copyright")
  file(CONFIGURE OUTPUT "${debian_copyright}" @ONLY CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@
Comment: The MIT License, which this format names Expat; the same text as
 the file LICENSE in the source tree.

Files: *
Copyright: @debian_copyright_holder@
License: Expat
 @debian_licence_terms@
]=])
  install(FILES "${debian_copyright}" "${guide_file}" "${manual_file}" ${pictures}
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
  # One folder, calkowanie-<version>-win64, holds the files, so that
  # unpacking into Downloads leaves one folder there rather than six files.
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
