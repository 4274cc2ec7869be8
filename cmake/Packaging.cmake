# The Debian package (scripts/package.sh): the program in /usr/lib/orvane with
# its shipped files beside it (the template account set defzt/, the account-set
# list data/main.mdb), a command in /usr/bin, the menu entry and the icon.
# The installed folder is never written: the mark file sends every user's
# files to the user's own data folder.

set(ORVANE_INSTALL_DIR lib/orvane)
set(ORVANE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ORVANE_PACKAGING_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)

# Installing (and so packaging) builds only what it installs, never the tests:
# scripts/package.sh builds these targets itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The package's databases are made afresh beside the build's own, which the
# program run from the build folder changes (account sets made or deleted).
set(shipped ${ORVANE_PACKAGING_BUILD_DIR}/shipped)
set(ddl ${PROJECT_SOURCE_DIR}/db/ddl)
file(GLOB ORVANE_TEMPLATE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/db/templates/*.fr3)
orvane_make_database(${shipped}/defzt/data.mdb ${ddl}/data.sql)
orvane_make_database(${shipped}/defzt/dymb.mdb ${ddl}/dymb.sql TEMPLATES ${PROJECT_SOURCE_DIR}/db/templates/templates.txt)
orvane_make_database(${shipped}/data/main.mdb ${ddl}/main.sql)

install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
install(FILES ${shipped}/defzt/data.mdb ${shipped}/defzt/dymb.mdb DESTINATION ${ORVANE_INSTALL_DIR}/defzt)
install(FILES ${shipped}/data/main.mdb DESTINATION ${ORVANE_INSTALL_DIR}/data)
install(FILES ${ORVANE_PACKAGING_DIR}/installed DESTINATION ${ORVANE_INSTALL_DIR} RENAME .installed)

file(MAKE_DIRECTORY ${ORVANE_PACKAGING_BUILD_DIR})
file(CREATE_LINK ../lib/orvane/orvane ${ORVANE_PACKAGING_BUILD_DIR}/orvane SYMBOLIC)
install(FILES ${ORVANE_PACKAGING_BUILD_DIR}/orvane DESTINATION bin)

install(FILES ${ORVANE_PACKAGING_DIR}/orvane.desktop DESTINATION share/applications)
install(FILES ${ORVANE_PACKAGING_DIR}/orvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# The PNG icons are drawn from the SVG when packaging (rsvg-convert, from
# librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert)
set(icon_outputs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${ORVANE_PACKAGING_BUILD_DIR}/icons/${size}/orvane.png)
  if(RSVG_CONVERT)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_PACKAGING_BUILD_DIR}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ORVANE_PACKAGING_DIR}/orvane.svg
      DEPENDS ${ORVANE_PACKAGING_DIR}/orvane.svg
      VERBATIM)
  endif()
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
if(RSVG_CONVERT)
  add_custom_target(orvane_icons DEPENDS ${icon_outputs})
else()
  add_custom_target(orvane_icons
    COMMAND ${CMAKE_COMMAND} -E echo "rsvg-convert is missing: scripts/setup.sh installs librsvg2-bin"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
# Everything the package holds besides the program.
add_custom_target(orvane_package_files
  DEPENDS ${shipped}/defzt/data.mdb ${shipped}/defzt/dymb.mdb ${shipped}/data/main.mdb)
add_dependencies(orvane_package_files orvane_icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvane送货单打印助手: write, print and keep delivery notes")
set(CPACK_PACKAGE_DESCRIPTION "A desktop program for small trading businesses: write, print and keep delivery notes (送货单), settle them, reconcile them with customers and chart the sales. Every user of the PC keeps their own account sets in their own data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane <support@orvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# What the program links comes from dpkg-shlibdeps; what it loads while it
# runs is named here: the embedded Firebird engine (a plug-in of the client
# library), the fonts of its Chinese text, Qt's own translations and the CUPS
# client library under Qt's printing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "firebird3.0-server-core, fonts-noto-cjk, fonts-dejavu-core, qt6-translations-l10n, libcups2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
