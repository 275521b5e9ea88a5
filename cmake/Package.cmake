# `make package`: a Debian package of the installed tree (cmake/Install.cmake) under /usr.
# The Qt 6 runtime: dpkg-shlibdeps names the libraries the programs link, with their
# versions (without it they are named here); the platform plugins and the SVG plugin that
# draws the icon are needed but not linked, so they are named always.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quire developers")
set(CPACK_PACKAGE_CONTACT "The Quire developers <quire@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser of CompuServe Information Manager filing cabinets")
set(CPACK_PACKAGE_DESCRIPTION
  "Quire reads the filing cabinet of the CompuServe Information Manager: it lists a cabinet\n"
  "directory with a picture and a subject per line, shows, sorts and searches its messages,\n"
  "and copies, moves, renames, deletes and exports them as plain text. It never writes a\n"
  "message file. The quire command also shows, lists, prints and exports from a shell.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libqt6printsupport6 (>= 6.2), "
    "libetpan20, libgnutls30, libqt6keychain1, ")
endif()

include(CPack)
