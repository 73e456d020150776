# What `cmake --install` puts on a system, and the Debian package made of it
# with `cpack -G DEB`. Only the game is installed: the binary, its TLS
# module, its manual page, its desktop entry and its icon.
include(GNUInstallDirs)

# The game goes into the games folder of the prefix: cmake/install_game.cmake
# chooses it when it installs, so that `cmake --install --prefix` is
# followed too. KEPPU_INSTALL_GAMESDIR given when configuring names another
# folder under the prefix instead.
if(DEFINED KEPPU_INSTALL_GAMESDIR)
  install(TARGETS keppu RUNTIME DESTINATION ${KEPPU_INSTALL_GAMESDIR})
else()
  install(CODE "set(KEPPU_BINARY \"$<TARGET_FILE:keppu>\")
set(KEPPU_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(KEPPU_STRIP \"${CMAKE_STRIP}\")")
  install(SCRIPT ${KEPPU_ROOT}/cmake/install_game.cmake)
endif()

# keppu --join's TLS module goes into the library folder; the game finds it
# from its own folder (server/tls_module.cpp), so it is told the way there:
# a build for another prefix or games folder is built again before installing.
set(KEPPU_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/keppu)
if(IS_ABSOLUTE "${KEPPU_INSTALL_MODULEDIR}")
  set(keppu_module_from_game ${KEPPU_INSTALL_MODULEDIR})
elseif(DEFINED KEPPU_INSTALL_GAMESDIR)
  file(RELATIVE_PATH keppu_module_from_game /prefix/${KEPPU_INSTALL_GAMESDIR} /prefix/${KEPPU_INSTALL_MODULEDIR})
else()
  # games/ or bin/ of the prefix (cmake/install_game.cmake).
  set(keppu_module_from_game ../${KEPPU_INSTALL_MODULEDIR})
endif()
set_source_files_properties(${KEPPU_ROOT}/server/tls_module.cpp PROPERTIES
  COMPILE_DEFINITIONS KEPPU_TLS_MODULE_DIR="${keppu_module_from_game}")
install(TARGETS keppu_tls LIBRARY DESTINATION ${KEPPU_INSTALL_MODULEDIR})

# Debian compresses manual pages; -n keeps the build reproducible.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/keppu.6.gz
  COMMAND gzip -9nc ${KEPPU_ROOT}/dist/keppu.6 > ${CMAKE_BINARY_DIR}/keppu.6.gz
  DEPENDS ${KEPPU_ROOT}/dist/keppu.6 VERBATIM)
add_custom_target(keppu_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/keppu.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/keppu.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KEPPU_ROOT}/dist/keppu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KEPPU_ROOT}/dist/keppu.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME keppu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Keppu developers <keppu@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based territory-conquest board game for a terminal")
# The summary becomes the first line of the package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Up to four players at one keyboard, each a human or a computer player of
strength 1 to 6, conquer a board of 40 x 21 squares by attacks, guerrilla
attacks and defences. With a map editor, a random map generator and test
runs of computer games. The user interface is in Finnish.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binary and the TLS module link (terminfo, the C
# library, OpenSSL) become the package's dependencies through
# dpkg-shlibdeps; the C++ runtime is linked in. ALSA, which the sound thread loads when it starts, is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libasound2)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The staging folder goes into DESTDIR, so that the install sees the prefix
# /usr itself and chooses /usr/games.
set(CPACK_SET_DESTDIR ON)
include(CPack)
