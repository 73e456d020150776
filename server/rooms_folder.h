// The server's private folder of room folders, under the temporary folder:
// keppu-rooms-PID-XXXXXX, PID the server's. A server that was killed could
// not remove its own; the next one removes those whose server is gone.
#pragma once

#include <string>

// A new folder of rooms in parent; empty (errno set) when none can be made.
// The stale ones in parent are removed first. lock is a descriptor of the
// folder that holds its lock, to be kept open as long as the server runs.
std::string make_rooms_folder(const std::string& parent, int& lock);

// Removes the folders of rooms in parent left by servers that no longer run:
// only a real folder (not a link) of this user, named as the server names
// them with a PID no process has, whose lock no one holds; and in it only
// room-N folders and the
// regular files in those. Anything else stays, and its folder with it.
// The number of folders removed whole.
int remove_stale_rooms_folders(const std::string& parent);
