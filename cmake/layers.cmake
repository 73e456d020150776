# The program's libraries, shared by every build of the sources: the
# program with its tests, the fuzz targets, the game on its own.
# KEPPU_ROOT names the source tree.

# The game: everything but a console backend, one library per folder from
# the bottom up. Each folder's library links only the one just below it (and
# through it the rest below), so code that calls upwards fails to link, and
# tests/layers checks the include lines against the same order. The game
# links no system library, so it builds for any platform that fills the
# backend table of tui/backend.h.
set(KEPPU_GAME_LAYERS tui board screens computer rules maps shell)
# Above the game: the backends, then self-play on the headless one, then
# the program's command-line modes that play on it, then the server of
# game rooms (each room's game runs on the room backend of console/,
# in a process of its own). The programs (main.cpp,
# tools/*.cpp, bench/, tests/, fuzz/) stand on top and may include any
# layer.
set(KEPPU_LAYERS ${KEPPU_GAME_LAYERS} console tools/support cli server)
set(KEPPU_GAME_SOURCES)
foreach(layer ${KEPPU_GAME_LAYERS})
  file(GLOB KEPPU_${layer}_SOURCES CONFIGURE_DEPENDS ${KEPPU_ROOT}/${layer}/*.cpp)
  list(APPEND KEPPU_GAME_SOURCES ${KEPPU_${layer}_SOURCES})
endforeach()

# The backends, each filling the table of tui/backend.h. A backend needs
# only the toolkit below it (KEPPU_BACKEND_BASE), never the game above it:
# a program links the game itself. The terminal and
# the headless one play tones through the same square wave; the browser's
# (Emscripten only) keeps time with the paced clock, which is tested natively.
set(KEPPU_BACKEND_BASE tui)
set(KEPPU_SQUARE_WAVE_SOURCES ${KEPPU_ROOT}/console/square_wave.cpp)
set(KEPPU_PACED_CLOCK_SOURCES ${KEPPU_ROOT}/console/paced_clock.cpp)
set(KEPPU_BROWSER_SOURCES ${KEPPU_ROOT}/console/browser.cpp)
set(KEPPU_HEADLESS_SOURCES
  ${KEPPU_ROOT}/console/headless.cpp
  ${KEPPU_ROOT}/console/wav_file.cpp)
set(KEPPU_TERMINAL_SOURCES
  ${KEPPU_ROOT}/console/terminal.cpp
  ${KEPPU_ROOT}/console/terminal_keys.cpp
  ${KEPPU_ROOT}/console/rep_probe.cpp
  ${KEPPU_ROOT}/console/terminal_screen.cpp
  ${KEPPU_ROOT}/console/terminfo.cpp
  ${KEPPU_ROOT}/console/maps_folder.cpp
  ${KEPPU_ROOT}/console/sound_card.cpp)

# A room's game, its screen and the messages of rooms: for the room
# process, the server and its clients.
set(KEPPU_ROOM_SOURCES
  ${KEPPU_ROOT}/console/room_backend.cpp
  ${KEPPU_ROOT}/console/room_protocol.cpp
  ${KEPPU_ROOT}/console/room_screen.cpp)

# Whole games between computer players on the headless console, and the
# boards of hand-written maps, for the tools, the benchmarks and the tests.
set(KEPPU_SELF_PLAY_SOURCES ${KEPPU_ROOT}/tools/support/self_play.cpp ${KEPPU_ROOT}/tools/support/packed_board.cpp)

# The server of game rooms, with Boost.Beast (header-only) for HTTP and
# WebSocket; the client's TLS (client_tls.cpp) is a module of its own.
file(GLOB KEPPU_SERVER_SOURCES CONFIGURE_DEPENDS ${KEPPU_ROOT}/server/*.cpp)

# The command-line test run: games on the headless console, shared among
# worker processes.
file(GLOB KEPPU_CLI_SOURCES CONFIGURE_DEPENDS ${KEPPU_ROOT}/cli/*.cpp)

# The message catalogues (po/*.po) compiled into a table of the toolkit's,
# so the program needs no locale files at run time. The page's texts get
# the same catalogues as a script beside it.
file(GLOB KEPPU_CATALOGUES CONFIGURE_DEPENDS ${KEPPU_ROOT}/po/*.po)
function(keppu_add_catalogue_table)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(table ${CMAKE_BINARY_DIR}/catalogue_table.cpp)
  set(script ${CMAKE_BINARY_DIR}/catalogues.js)
  add_custom_command(OUTPUT ${table} ${script}
    COMMAND Python3::Interpreter ${KEPPU_ROOT}/po/catalogue_table.py ${table} --js ${script} ${KEPPU_CATALOGUES}
    DEPENDS ${KEPPU_ROOT}/po/catalogue_table.py ${KEPPU_CATALOGUES}
    COMMENT "Compiling the message catalogues")
  set(KEPPU_CATALOGUE_TABLE ${table} PARENT_SCOPE)
endfunction()

# keppu_game is the whole game: the top layer with all below it.
function(keppu_add_game_library)
  keppu_add_catalogue_table()
  list(APPEND KEPPU_tui_SOURCES ${KEPPU_CATALOGUE_TABLE})
  set(below)
  foreach(layer ${KEPPU_GAME_LAYERS})
    add_library(keppu_${layer} STATIC ${KEPPU_${layer}_SOURCES})
    target_include_directories(keppu_${layer} PUBLIC ${KEPPU_ROOT})
    target_link_libraries(keppu_${layer} PUBLIC ${below})
    set(below keppu_${layer})
  endforeach()
  add_library(keppu_game INTERFACE)
  target_link_libraries(keppu_game INTERFACE ${below})
endfunction()

function(keppu_add_headless_library)
  add_library(keppu_square_wave STATIC ${KEPPU_SQUARE_WAVE_SOURCES})
  target_include_directories(keppu_square_wave PUBLIC ${KEPPU_ROOT})
  add_library(keppu_console_headless STATIC ${KEPPU_HEADLESS_SOURCES})
  target_link_libraries(keppu_console_headless PUBLIC keppu_${KEPPU_BACKEND_BASE} keppu_square_wave)
endfunction()

function(keppu_add_terminal_library)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
  pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
  find_package(Threads REQUIRED)
  keppu_add_paced_clock_library()
  add_library(keppu_console_terminal STATIC ${KEPPU_TERMINAL_SOURCES})
  target_link_libraries(keppu_console_terminal
    PUBLIC keppu_${KEPPU_BACKEND_BASE} keppu_square_wave keppu_paced_clock
    PRIVATE PkgConfig::NCURSESW Threads::Threads ${CMAKE_DL_LIBS})
  # ALSA's headers only: the sound thread loads the library itself.
  target_include_directories(keppu_console_terminal PRIVATE ${ALSA_INCLUDE_DIRS})
endfunction()

function(keppu_add_paced_clock_library)
  add_library(keppu_paced_clock STATIC ${KEPPU_PACED_CLOCK_SOURCES})
  target_include_directories(keppu_paced_clock PUBLIC ${KEPPU_ROOT})
endfunction()

function(keppu_add_browser_library)
  keppu_add_paced_clock_library()
  add_library(keppu_console_browser STATIC ${KEPPU_BROWSER_SOURCES})
  target_link_libraries(keppu_console_browser PUBLIC keppu_${KEPPU_BACKEND_BASE} keppu_paced_clock)
endfunction()

function(keppu_add_self_play_library)
  add_library(keppu_self_play STATIC ${KEPPU_SELF_PLAY_SOURCES})
  target_link_libraries(keppu_self_play PUBLIC keppu_game keppu_console_headless)
endfunction()

function(keppu_add_cli_library)
  add_library(keppu_cli STATIC ${KEPPU_CLI_SOURCES})
  target_link_libraries(keppu_cli PUBLIC keppu_self_play)
endfunction()

function(keppu_add_room_library)
  add_library(keppu_console_room STATIC ${KEPPU_ROOM_SOURCES})
  target_link_libraries(keppu_console_room PUBLIC keppu_game)
endfunction()

function(keppu_add_server_library)
  find_package(Boost 1.74 REQUIRED)
  find_package(Threads REQUIRED)
  set(sources ${KEPPU_SERVER_SOURCES})
  list(REMOVE_ITEM sources ${KEPPU_ROOT}/server/client_tls.cpp)
  add_library(keppu_server STATIC ${sources})
  target_link_libraries(keppu_server PUBLIC keppu_console_room keppu_console_terminal Boost::headers Threads::Threads
    ${CMAKE_DL_LIBS})
  # TLS for keppu --join's wss:// links (Boost.Asio's SSL over OpenSSL) in
  # keppu-tls.so, beside the programs, which load it only for such a link:
  # binding OpenSSL at every start held the first frame back by 2 ms.
  find_package(OpenSSL REQUIRED)
  add_library(keppu_tls MODULE ${KEPPU_ROOT}/server/client_tls.cpp)
  set_target_properties(keppu_tls PROPERTIES OUTPUT_NAME keppu-tls PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(keppu_tls PRIVATE ${KEPPU_ROOT})
  target_link_libraries(keppu_tls PRIVATE Boost::headers Threads::Threads OpenSSL::SSL OpenSSL::Crypto)
  # As the game, with the C++ runtime linked in (and kept to itself).
  if(NOT KEPPU_SANITIZE)
    target_link_options(keppu_tls PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  endif()
  add_dependencies(keppu_server keppu_tls)
endfunction()
