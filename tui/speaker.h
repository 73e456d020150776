// The speaker: a tone of a frequency until silenced.
#pragma once

void tone(int hz);
void silence();
