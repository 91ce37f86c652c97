# The Windows download, made by CPack (scripts/package-windows):
# morvane-<version>-win64.zip (win32 for 32-bit Windows), whose folder holds
# the window and morvane-cli, stripped, with the README, the licence, the
# guide and the sample templates. The texts a user opens in Notepad, and the
# samples, end lines in CR LF, as on Windows; what morvane-cli writes from
# the samples follows them. The files are the install component "zip",
# which a plain install leaves out.
set(zip_texts ${CMAKE_BINARY_DIR}/zip)
# morvane_crlf(<source> <file in zip_texts>): a copy whose line breaks are CR
# LF. Only line breaks: a sample ends without one, and must not end in a
# lone CR.
function(morvane_crlf source name)
  file(READ ${source} text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  file(WRITE ${zip_texts}/${name}.new "${text}")
  file(COPY_FILE ${zip_texts}/${name}.new ${zip_texts}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${zip_texts}/${name}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
morvane_crlf(${PROJECT_SOURCE_DIR}/README.md README.md)
morvane_crlf(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
morvane_crlf(${PROJECT_SOURCE_DIR}/templates/Morvane.h templates/Morvane.h)
morvane_crlf(${PROJECT_SOURCE_DIR}/templates/Morvane.c templates/Morvane.c)

install(TARGETS morvane morvane-cli RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
install(FILES ${zip_texts}/README.md ${zip_texts}/LICENSE.txt ${PROJECT_SOURCE_DIR}/docs/guide.html
        DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
install(FILES ${zip_texts}/templates/Morvane.h ${zip_texts}/templates/Morvane.c
        DESTINATION templates COMPONENT zip EXCLUDE_FROM_ALL)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(zip_edition win64)
else()
  set(zip_edition win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-${zip_edition})
# Only the zip's component, in a folder named as the zip (installed there,
# so that the zip holds the folder itself too).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};zip;/${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
# Every file dated SOURCE_DATE_EPOCH when it is set, so that the same
# sources give the same zip.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/ZipTimes.cmake)
include(CPack)
