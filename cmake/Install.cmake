# What an install holds: the game, its driver directory, the desktop entry
# with its icons and AppStream metainfo, the man page, the licences.
set(install_made ${CMAKE_BINARY_DIR}/install)
file(MAKE_DIRECTORY ${install_made})

install(TARGETS quentaro RUNTIME DESTINATION ${QUENTARO_INSTALL_BINDIR})
if(TARGET quentaro-export)
  install(TARGETS quentaro-export RUNTIME DESTINATION ${QUENTARO_INSTALL_BINDIR})
endif()
# Byte for byte: the starting high-score table stays CR LF.
install(DIRECTORY ${QUENTARO_BUILD_DATA_DIR}/ DESTINATION ${QUENTARO_INSTALL_DATADIR}
  PATTERN HERSHEY-FONTS-LICENSE.txt EXCLUDE)

# The menu entry starts the game by its full path under the prefix the install
# goes to (also one given to cmake --install --prefix), so a session whose
# PATH lacks the folder still lists it.
install(CODE "set(QUENTARO_EXEC \"\${CMAKE_INSTALL_PREFIX}/${QUENTARO_INSTALL_BINDIR}/quentaro\")
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/quentaro.desktop.in
    ${install_made}/quentaro.desktop @ONLY)")
install(FILES ${install_made}/quentaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/org.quentaro.quentaro.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/desktop/quentaro.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The icon's pixel sizes, drawn from the SVG.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size 48 256)
    set(png ${install_made}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/data/desktop/quentaro.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/data/desktop/quentaro.svg)
    list(APPEND install_outputs ${png})
    install(FILES ${png} RENAME quentaro.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert (librsvg2-bin) not found: the icon is installed as SVG only")
endif()

# The man page and the documents over 4 KiB compressed as Debian's packaging
# tools compress them, without a time stamp, so the man page names the same
# files in every install.
find_program(GZIP gzip REQUIRED)
foreach(source docs/quentaro.6 README.md CHANGELOG.md docs/quirks.md docs/recording.md)
  get_filename_component(name ${source} NAME)
  set(packed ${install_made}/${name}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${packed}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  list(APPEND install_outputs ${packed})
  if(NOT source STREQUAL docs/quentaro.6)
    list(APPEND packed_docs ${packed})
  endif()
endforeach()
add_custom_target(quentaro_install_files ALL DEPENDS ${install_outputs})
install(FILES ${install_made}/quentaro.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packed_docs} LICENSE data/HERSHEY-FONTS-LICENSE.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
