# Desktop integration and the Debian package: the program, its menu entry,
# icon and AppStream metainfo go under the install prefix; CPack turns that
# tree into goldmin_<version>_<arch>.deb. Libraries and tests install nothing:
# the static libraries are internal to the program.
if(NOT TARGET goldmin)
  return()
endif()

set(GOLDMIN_APP_ID io.github.goldmin.Goldmin)
set(GOLDMIN_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(GOLDMIN_DATA_BINARY_DIR ${PROJECT_BINARY_DIR}/data)
set(GOLDMIN_ICON_SVG ${GOLDMIN_DATA_DIR}/goldmin.svg)
# The hicolor sizes a desktop asks for; the window's icon carries the same.
set(GOLDMIN_ICON_SIZES 16 22 24 32 48 64 128 256)

# The PNG icons are rendered from the one SVG at build time, so the picture has
# a single source. Both tools come from scripts/install-deps.
find_program(GOLDMIN_RSVG_CONVERT rsvg-convert)
find_program(GOLDMIN_IMAGEMAGICK_CONVERT convert)
if(NOT GOLDMIN_RSVG_CONVERT OR NOT GOLDMIN_IMAGEMAGICK_CONVERT)
  message(FATAL_ERROR "goldmin renders its icons with rsvg-convert (Debian package librsvg2-bin) "
                      "and ImageMagick's convert (imagemagick); run scripts/install-deps")
endif()

set(goldmin_icon_pngs)
foreach(size IN LISTS GOLDMIN_ICON_SIZES)
  set(dir ${GOLDMIN_DATA_BINARY_DIR}/icons/${size}x${size})
  set(png ${dir}/goldmin.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GOLDMIN_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${GOLDMIN_ICON_SVG}
    DEPENDS ${GOLDMIN_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND goldmin_icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# One .ico carries every size of the window's icon, so a single QIcon built
# from it offers the window manager each of them. Dates are left out of the
# embedded PNG so that the same SVG always gives the same bytes.
set(goldmin_ico ${GOLDMIN_DATA_BINARY_DIR}/goldmin.ico)
add_custom_command(OUTPUT ${goldmin_ico}
  COMMAND ${GOLDMIN_IMAGEMAGICK_CONVERT} ${goldmin_icon_pngs} -define png:exclude-chunks=date,time ${goldmin_ico}
  DEPENDS ${goldmin_icon_pngs}
  COMMENT "Packing the window's icon"
  VERBATIM)
add_custom_target(goldmin_icons DEPENDS ${goldmin_icon_pngs} ${goldmin_ico})
add_dependencies(goldmin goldmin_icons)

# The window's icon is compiled into the program. rcc reads the .qrc from
# beside the rendered .ico.
find_package(Qt6 REQUIRED COMPONENTS Core)
configure_file(${GOLDMIN_DATA_DIR}/goldmin.qrc ${GOLDMIN_DATA_BINARY_DIR}/goldmin.qrc COPYONLY)
qt_add_resources(goldmin_icon_resource ${GOLDMIN_DATA_BINARY_DIR}/goldmin.qrc)
target_sources(goldmin PRIVATE ${goldmin_icon_resource})

install(TARGETS goldmin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${GOLDMIN_DATA_DIR}/${GOLDMIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GOLDMIN_DATA_DIR}/${GOLDMIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GOLDMIN_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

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
  "extended arithmetic and lists the minima.\n"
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
include(CPack)
