// The few terminfo capabilities the terminal backend reads. <term.h>
// defines hundreds of macros with common names, so it stays in the .cpp.
#pragma once

// Loads the description of $TERM; false when there is none.
bool terminfo_load();
// nullptr when the terminal lacks the capability (or none was loaded).
const char* terminfo_string(const char* name);
int terminfo_number(const char* name);  // -1 when absent
bool terminfo_flag(const char* name);
