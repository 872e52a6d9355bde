# The Debian package, made by CPack (scripts/package): both programs and every file of data/.
# Its dependencies on shared libraries are found by dpkg-shlibdeps; only what no library link
# shows is named here: the font the window's layout is measured in, and Qt's Polish texts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zevo-rozklad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ROZ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timetable editor for the ZEVO railway traffic simulator")
# CPack puts the summary first and indents the rest; an empty line is a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "zevo-rozklad edits the timetable of one station of the railway traffic
simulator ZEVO: the trains that pass, start or end there, checked before
every save and drawn as a time-distance chart. The .roz files it writes are
the ones the simulator reads.

roz, its command-line companion, checks, lists, charts and rewrites many
timetable files at once with the editor's own logic.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ROZ_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Polish texts are needed, not only recommended: without them the buttons of the editor's
# questions read "Yes" and "No".
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
