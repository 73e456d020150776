// The speaker: a tone of a frequency until silenced.
#pragma once

void tone(int hz);
void silence();
// Called once at the start of each warning sound: rings the terminal's bell
// where the tones cannot be heard.
void warning_bell();
