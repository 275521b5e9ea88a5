# What `cmake --install` puts under the prefix: the quire command, quire-desktop and
# quire-imap in libexec, the desktop entry, the icon in the hicolor theme (scalable; PNG sizes
# too when rsvg-convert is there to make them), the AppStream metainfo and the man page.
include(GNUInstallDirs)

set(QUIRE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QUIRE_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS quire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quire-desktop quire-imap RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quire)
install(FILES ${QUIRE_PACKAGING_DIR}/org.quire.Quire.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUIRE_PACKAGING_DIR}/org.quire.Quire.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUIRE_PACKAGING_DIR}/quire.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUIRE_PACKAGING_DIR}/quire.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(quire_pngs)
  foreach(size ${QUIRE_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quire.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QUIRE_PACKAGING_DIR}/quire.svg
      DEPENDS ${QUIRE_PACKAGING_DIR}/quire.svg VERBATIM)
    list(APPEND quire_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quire_icons ALL DEPENDS ${quire_pngs})
else()
  message(STATUS "rsvg-convert not found: the icon is installed as scalable only")
endif()

# The installed tree, checked in a temporary DESTDIR (skipped where a validator is missing).
if(BUILD_TESTING)
  add_test(NAME InstallTree COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/CheckInstallTree.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(InstallTree PROPERTIES SKIP_RETURN_CODE 77)
endif()
