#include <cstdio>

#include "board/board.h"
#include "cli/test_run.h"
#include "console/maps_folder.h"
#include "console/room_backend.h"
#include "console/terminal.h"
#include "server/server.h"
#include "server/terminal_join.h"
#include "shell/command_line.h"
#include "shell/language_choice.h"
#include "shell/program.h"
#include "tui/backend.h"

namespace {

// The room's seats follow the player table: its slots, and the humans' ones.
RoomSlots room_slots() {
    int count = game.player_count < 0 ? 0 : game.player_count > MAX_PLAYERS ? MAX_PLAYERS : game.player_count;
    RoomSlots slots{static_cast<uint8_t>(count), 0};
    for (int slot = 1; slot <= count; ++slot)
        if (player[slot].player_type == 0) slots.humans |= static_cast<uint8_t>(1 << (slot - 1));
    return slots;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parse_command_line(argc, argv);
    use_language(line.language.empty() ? language_of(process_environment()) : line.language);
    switch (line.action) {
    case COMMAND_HELP: std::fputs(usage_text().c_str(), stdout); return 0;
    case COMMAND_VERSION: std::puts("keppu " KEPPU_VERSION); return 0;
    case COMMAND_ERROR: std::fprintf(stderr, "keppu: %s\n", line.error.c_str()); return 2;
    case COMMAND_TEST_RUN:
        if (!test_map_is_a_path(line) && !enter_maps_folder(line.maps_folder, line.user_maps)) return 1;
        return run_test_run_command(line);
    case COMMAND_SERVE:
        return serve({line.bind_address, line.port, line.site_folder, line.fixed_time, line.room_idle_s, line.room_hang_s});
    case COMMAND_ROOM:
        // The server made the room's own maps folder the current directory.
        attach_room(line.room_fd, line.fixed_time);
        watch_room_slots(room_slots);
        use_backend(&ROOM_BACKEND);
        program_main();
        return 0;
    case COMMAND_JOIN:
        if (!enter_maps_folder(line.maps_folder, line.user_maps)) return 1;
        return join_from_terminal(line.join_url, line.reconnect_s);
    case COMMAND_PLAY: break;
    }
    MapsFolder maps;
    if (!enter_maps_folder(line.maps_folder, line.user_maps, &maps)) return 1;
    // The user's folder lies outside the one the game was started in: the
    // one who started it from a terminal is told where the maps went.
    if (maps.make) std::fprintf(stderr, "keppu: maps in %s\n", maps.path.c_str());
    terminal_use_mouse(line.mouse);
    use_backend(&TERMINAL_BACKEND);
    console_backend->start();
    program_main();
    console_backend->stop();
    return 0;
}
