# The release package for the technician: `cmake --build --preset windows --target package`
# makes Updater-<version>-win64.zip (CPack, ZIP generator) in the build folder, holding, with no
# folder around them:
#   Updater.exe, ZuZudu.exe      the programs, as built
#   LEIAME.txt                   the technician's guide (packaging/LEIAME.txt)
#   Updater.ini.exemplo          the [credentials] section to fill in (packaging/)
#   SHA256SUMS.txt               the SHA-256 of the four files above, in sha256sum's format
# The version is the project's own, from project(VERSION ...), which the banner also shows.
#
# Encoding of the two text files. They are kept here as plain UTF-8 with LF line ends and shipped
# as UTF-8 with a byte-order mark and CR LF line ends, because the technician reads them in
# Notepad, the one editor every site has:
#   - with the UTF-8 mark, every Notepad (Windows XP to 11) reads the accents right; without it,
#     a Notepad older than Windows 10 1903 may take the file for ANSI and show "Ã§" for "ç";
#   - the ANSI code page (1252) would show them right only on a Windows set up for a Western
#     language, and UTF-16 would double the size and upset every other tool;
#   - a Notepad older than Windows 10 1809 shows a file with bare LF line ends as one line;
#   - Updater.ini, saved from the example, keeps the mark, which the program's settings reader
#     skips (src/wizard/credentials.cpp), as it accepts ANSI and UTF-16 too.
# SHA256SUMS.txt is ASCII with CR LF line ends, for Notepad too; `sha256sum -c` accepts them.
# tests/wine/package_test.sh checks all of this on the package itself.

set(UPDATER_PACKAGE_TEXT_DIR ${CMAKE_BINARY_DIR}/package-text)
string(ASCII 239 187 191 UPDATER_UTF8_MARK)
foreach(text LEIAME.txt Updater.ini.exemplo)
  set(source ${CMAKE_CURRENT_LIST_DIR}/${text})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} content)
  # @PROJECT_VERSION@ in the guide becomes the version.
  file(CONFIGURE OUTPUT ${UPDATER_PACKAGE_TEXT_DIR}/${text}
       CONTENT "${UPDATER_UTF8_MARK}${content}" @ONLY NEWLINE_STYLE CRLF)
endforeach()

install(TARGETS Updater ZuZudu RUNTIME DESTINATION .)
install(FILES ${UPDATER_PACKAGE_TEXT_DIR}/LEIAME.txt ${UPDATER_PACKAGE_TEXT_DIR}/Updater.ini.exemplo
        DESTINATION .)
# The checksums are taken of the files as installed into the package's staging folder.
set(UPDATER_PACKAGE_SUMMED LEIAME.txt Updater.exe Updater.ini.exemplo ZuZudu.exe)
install(CODE "set(summed \"${UPDATER_PACKAGE_SUMMED}\")")
install(CODE [[
  set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(sums "")
  foreach(name IN LISTS summed)
    file(SHA256 "${folder}/${name}" hash)
    string(APPEND sums "${hash}  ${name}\r\n")
  endforeach()
  file(WRITE "${folder}/SHA256SUMS.txt" "${sums}")
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Updater)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Updater-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

# The package's test: it makes the package with cpack into its own folder (or takes the one
# named by PACKAGE_ZIP) and runs the packaged Updater.exe under Wine, with the Wine tests'
# prefix and environment (tests/wine/wine_tests.cmake).
add_test(NAME wine.package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/package_test.sh)
set_tests_properties(wine.package PROPERTIES
  FIXTURES_REQUIRED wine_prefix
  RESOURCE_LOCK wine_prefix
  TIMEOUT 600
  ENVIRONMENT "${WINE_TEST_ENVIRONMENT};CPACK_COMMAND=${CMAKE_CPACK_COMMAND}"
  ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
