# `make package`: a Debian package of the game. The program and its helpers go to
# lib/zentari, the assets and shipped settings to share/zentari, and bin/zentari is a small
# launcher that points the program at them.
include(GNUInstallDirs)

install(TARGETS zentari RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/zentari)
foreach(helper zentari-headless zentari-webview)
  if(TARGET ${helper})
    install(TARGETS ${helper} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/zentari)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zentari/assets)
install(FILES ${CMAKE_SOURCE_DIR}/config/zentari.json DESTINATION ${CMAKE_INSTALL_DATADIR}/zentari)
configure_file(${CMAKE_SOURCE_DIR}/packaging/zentari.in ${CMAKE_BINARY_DIR}/packaging/zentari @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/zentari DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentari)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zentari developers <dev@zentari.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zentari: Ludo against the computer and online")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links, as the system's package dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_mixer, SDL2_ttf, fontconfig, libcurl, OpenSSL, libsecret and libdbus are opened at run time, so the library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fontconfig, libfontconfig1, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0, libcurl4, libssl3, libsecret-1-0, libdbus-1-3")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
