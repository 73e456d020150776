# What `cmake --install` puts on a system, and the Debian package made of it
# with `cpack -G DEB`. Only the game is installed: the binary, its manual
# page, its desktop entry and its icon.
include(GNUInstallDirs)

# Debian keeps games in /usr/games, and on its PATH also /usr/local/games.
# Under any other prefix ($HOME/.local, /opt/keppu) the game goes where the
# other programs of that prefix go.
# KEPPU_INSTALL_GAMESDIR given on the command line chooses another folder.
if(NOT DEFINED KEPPU_INSTALL_GAMESDIR)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
    set(KEPPU_INSTALL_GAMESDIR games)
  else()
    set(KEPPU_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR})
  endif()
endif()

install(TARGETS keppu RUNTIME DESTINATION ${KEPPU_INSTALL_GAMESDIR})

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
# The libraries the binary links (ALSA, terminfo, the C++ runtime) become
# the package's dependencies through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
