# Run by `cmake --install` with KEPPU_BINARY, KEPPU_BINDIR and KEPPU_STRIP
# set: installs the game. Debian keeps games in /usr/games and has
# /usr/local/games on its PATH too; under any other prefix ($HOME/.local,
# /opt/keppu) the game goes where the other programs of that prefix go.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
  set(keppu_folder games)
else()
  set(keppu_folder ${KEPPU_BINDIR})
endif()
string(REGEX REPLACE "/+$" "" keppu_prefix "${CMAKE_INSTALL_PREFIX}")
file(INSTALL ${KEPPU_BINARY} DESTINATION ${keppu_prefix}/${keppu_folder} USE_SOURCE_PERMISSIONS)
if(CMAKE_INSTALL_DO_STRIP AND KEPPU_STRIP)
  execute_process(COMMAND ${KEPPU_STRIP} $ENV{DESTDIR}${keppu_prefix}/${keppu_folder}/keppu)
endif()
