// The file a save is writing beside the map it will replace, named here
// while it may exist, so that a program ended by a signal can remove it.
#pragma once

// Notes path (copied; a path too long to keep is not noted) before the
// file is created, so that no moment passes with the file there unnoted.
void note_temporary_file(const char* path);
// The file is gone or has taken the map's place.
void forget_temporary_file();
// Async-signal-safe: removes the noted file, if any.
void remove_noted_temporary_file();
