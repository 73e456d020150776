// The two moves that conquer without a lot: the guerrilla attack (F3) and
// the defence (F4).
#pragma once

void guerrilla_attack();
void defence();
