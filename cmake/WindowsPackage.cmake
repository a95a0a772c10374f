# The Windows zip (cpack, or ./build.sh windows):
# quentaro-<version>-windows-x64.zip, one folder that holds quentaro.exe, its
# driver directory data\, a README for Windows players, the changes from
# version to version and the licences of everything the program carries.
target_sources(quentaro PRIVATE src/windows_console.cpp src/windows_session_end.cpp)
target_link_options(quentaro PRIVATE -mwindows)

install(TARGETS quentaro RUNTIME DESTINATION .)
# Byte for byte: the starting high-score table stays CR LF.
install(DIRECTORY ${QUENTARO_BUILD_DATA_DIR}/ DESTINATION data
  PATTERN HERSHEY-FONTS-LICENSE.txt EXCLUDE)
install(FILES data/windows/README.txt DESTINATION .)
install(FILES LICENSE DESTINATION licences RENAME QUENTARO.txt)
install(FILES CHANGELOG.md DESTINATION . RENAME CHANGELOG.txt)
install(FILES data/HERSHEY-FONTS-LICENSE.txt DESTINATION licences RENAME Hershey-fonts.txt)
install(DIRECTORY ${QUENTARO_WINDOWS_DEPS}/licences/ DESTINATION licences)
# The compiler's own run time, linked in: winpthreads and the mingw-w64 CRT.
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licences
  RENAME mingw-w64.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quentaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quentaro-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
