# What an installed Vexamo adds besides its programs and content (the desktop entry, the icon, the
# back end's service, the documents), and the Debian packages CPack makes of it all:
#   vexamo          the app, the sticker program and the pack tool
#   vexamo-server   the back end and its systemd unit
#   vexamo-content  the sample content both of them read, so a server needs no graphics libraries

set(VX_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
# Packing builds nothing: it packs the tree as built, so a test that packs while others run the
# programs never rebuilds them underneath.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
install(FILES ${VX_PACKAGING}/vexamo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
foreach(side 256 128 48)
  install(FILES ${VX_CONTENT_DIR}/desktop/vexamo-${side}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME vexamo.png COMPONENT app)
endforeach()
# systemd reads units from the system's own folder, whatever the prefix.
set(VX_UNIT_DIR lib/systemd/system CACHE STRING "Where the back end's systemd unit is installed, under the prefix")
install(FILES ${VX_PACKAGING}/vexamo-server.service DESTINATION ${VX_UNIT_DIR} COMPONENT server)

# Every package's document folder holds the copyright and the compressed changelog Debian asks for.
set(VX_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${VX_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${VX_PACKAGING}/changelog > ${VX_CHANGELOG}
  DEPENDS ${VX_PACKAGING}/changelog)
add_custom_target(vx_changelog ALL DEPENDS ${VX_CHANGELOG})
file(GLOB VX_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
foreach(component app server content)
  set(package vexamo)
  if(NOT component STREQUAL app)
    set(package vexamo-${component})
  endif()
  install(FILES ${VX_PACKAGING}/copyright ${VX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${VX_DOCS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexamo COMPONENT app)
install(FILES ${PROJECT_SOURCE_DIR}/docs/backend.md ${PROJECT_SOURCE_DIR}/docs/install.md ${VX_PACKAGING}/nginx-vexamo.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexamo-server COMPONENT server)

set(CPACK_PACKAGE_NAME vexamo)
set(CPACK_PACKAGE_VENDOR "The Vexamo developers")
set(CPACK_PACKAGE_CONTACT "Vexamo developers <developers@vexamo.invalid>")
set(CPACK_PACKAGE_VERSION 0.6.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app server content)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_APP_PACKAGE_NAME vexamo)
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "vexamo-content (= ${CPACK_PACKAGE_VERSION}), fonts-noto-core, fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_APP_DESCRIPTION "avatar sticker maker
Dress an anime-style avatar, put it with your friends' avatars into an
emoji template and share the picture or a sticker. Includes vexamo-sticker,
which draws stickers without a window, and packtool for content authors.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vexamo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "vexamo-content (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "back end of the Vexamo avatar sticker maker
The game server, the resource server and the social network stand-in that
the Vexamo app talks to, on SQLite or PostgreSQL, with its systemd unit.")
set(CPACK_DEBIAN_CONTENT_PACKAGE_NAME vexamo-content)
set(CPACK_DEBIAN_CONTENT_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_CONTENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_CONTENT_DESCRIPTION "sample content of the Vexamo avatar sticker maker
Catalogues, translations, picture packs and the avatar's skeleton that the
Vexamo back end serves and the sticker program reads.")
include(CPack)
