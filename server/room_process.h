// A room's game process: this program again, in room mode, in the room's
// own maps folder, talking over one end of a socketpair.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct RoomProcess {
    pid_t pid = -1;
    int fd = -1;  // the server's end
};

// Bounds of a room's maps folder: each file, and all of them.
inline constexpr long MAX_ROOM_FILE = 64 * 1024;
inline constexpr long MAX_ROOM_FOLDER = 1024 * 1024;
inline constexpr int MAX_ROOM_FILES = 64;

// Starts the game in folder; false (and told on stderr) when it cannot.
bool start_room_process(const std::string& folder, int32_t fixed_time, RoomProcess& room);
// Ends it if it still runs and collects it; true when it had ended by
// itself with status 0.
bool end_room_process(RoomProcess& room);
// Removes the newest files of the folder beyond its bounds; the start map
// stays. The number removed.
int trim_room_folder(const std::string& folder);
// Removes the folder and its files.
void remove_room_folder(const std::string& folder);
