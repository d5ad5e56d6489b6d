# Desktop integration and the Debian package: the program goes under the
# install prefix beside its menu entry, icon and AppStream metainfo (data/);
# CPack turns that tree into goldmin_<version>_<arch>.deb. Libraries and
# tests install nothing: the static libraries are internal to the program.
if(NOT TARGET goldmin)
  return()
endif()

install(TARGETS goldmin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The Debian package. Its library dependencies are read off the program by
# dpkg-shlibdeps (dpkg-dev). The one run-time need that no library shows is a
# font with Cyrillic letters for the Russian window: DejaVu Sans is one of the
# fonts the window puts in place of its Windows fonts, and the one Debian's
# fontconfig itself falls back to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME goldmin)
set(CPACK_PACKAGE_VENDOR "The goldmin developers")
set(CPACK_PACKAGE_CONTACT "The goldmin developers <goldmin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "local minima of a function by golden-section search")
# The long description, in lines short enough for a package manager's view.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Goldmin finds the local minima of f(x) = e^x/x^3 - 30 cos x on an interval\n"
  "that the user types in. It draws the function, scans the interval with a\n"
  "search step, narrows every bracket by golden-section search in 80-bit\n"
  "extended arithmetic and lists the minima. goldmin-batch computes many\n"
  "variants at once from a file, without a display, and checks students'\n"
  "answers.\n"
  "\n"
  "It is made for learning and teaching numerical methods. Its window is in\n"
  "Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Nimbus Sans is the font the window's layout is measured with: with it every
# caption has the size the layout gives it.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-urw-base35")
# Qt's own texts (the fields' menus, the file dialog) in Russian, as the rest
# of the window.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-translations-l10n")
include(CPack)
