// Message windows, the error window and the confirmations.
#pragma once

// seconds > 0: shown that long or until a key; 0: until a key; < 0: a
// help message, a beep and then |seconds| (only the beep when help
// messages are off).
// A text longer than 36 characters is broken at blanks into more lines.
void show_message(const char* text, float seconds);
void show_error(const char* text);
// The text of the last error window since the start, "" when none was
// shown: a program without a screen reports it elsewhere.
const char* last_error_text();
void reset_messages();
void show_info();

int confirm_quit();
int confirm_missing_crosses();
int confirm_overwrite(const char* name);
int confirm_back_to_menus();
int ask_file_name(char* buffer);

// Help messages of the rules and the editor.
inline constexpr float HELP_SECONDS = -2.5f;
