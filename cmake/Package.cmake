# Packages made with CPack (scripts/package): the Debian package here, the
# Windows zip in WindowsZip.cmake. The Debian package's own documents, the
# copyright file and the changelog, are installed with everything else.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsZip.cmake)
  return()
endif()
if(NOT UNIX OR APPLE)
  return()
endif()

set(MORVANE_MAINTAINER "Morvane maintainers <maintainers@morvane.org>" CACHE STRING
    "Name and e-mail address of the package maintainer")

# The licence's terms from LICENSE, as the copyright file's licence paragraph
# holds them: after the title and the copyright line, each line indented by
# one blank, an empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " MORVANE_LICENSE_TERMS "${license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(debian ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(packaging/debian/copyright.in ${debian}/copyright @ONLY)
configure_file(packaging/debian/changelog.in ${debian}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${debian}/changelog.gz
  COMMAND ${GZIP} -9 -n -k -f changelog
  DEPENDS ${debian}/changelog
  WORKING_DIRECTORY ${debian}
  VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${debian}/changelog.gz)
install(FILES ${debian}/copyright ${debian}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME morvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "${MORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C++ class template skeleton generator")
# The long description, wrapped as the package's control file wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Morvane writes the skeleton of a C++ class template from templates of"
  "your own. Type a class name, an optional ancestor type and a template"
  "parameter letter, press Generate, and it writes the header and the"
  "implementation file into the folder it works in, asking before it"
  "replaces a file and replacing it atomically."
  ""
  "The package holds the window program, morvane, with a menu entry and"
  "a Generate-a-class-here action for the Dolphin and Nemo file managers,"
  "and the command-line companion, morvane-cli, which generates the same"
  "files from a terminal or a build system, previews and checks templates,"
  "and copies the sample templates into a folder to start from.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MORVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The guide opens in the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
