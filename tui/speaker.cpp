/*
 * Forwards speaker calls to the backend that console_backend points at.
 */
#include "tui/speaker.h"

#include "tui/backend.h"

void tone(int hz) { console_backend->tone(hz); }
void silence() { console_backend->silence(); }
void warning_bell() { console_backend->warning_bell(); }
