// The browser console: the page (web/) draws the virtual screen on a
// canvas, hands over the keys as DOS codes, plays the tones with Web Audio
// and keeps the maps folder in IndexedDB. Every wait yields to the browser.
#pragma once

#include "tui/backend.h"

extern const ConsoleBackend BROWSER_BACKEND;
