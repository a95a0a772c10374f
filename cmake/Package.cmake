# The Debian package (cpack -G DEB, or ./build.sh deb): quentaro_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quentaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QUENTARO developers <quentaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "breakout-style block game from the days of MS-DOS")
set(CPACK_PACKAGE_DESCRIPTION "Steer the Deflector along the top of the screen and keep the ball in play;
eight rows of coloured blocks fill the bottom. Every block the ball touches
is gone and scores; clear all 128 and the next board comes at the next
level. The space bar drops a Shield, a one-way barrier that sends the ball
back down but costs points each time it is hit.
.
The game plays, looks and sounds exactly as it did on a PC of its time, in
640 x 480 with 16 colours and the PC speaker, and keeps one table of the
ten best scores for each player.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
