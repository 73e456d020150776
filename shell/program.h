// The program's entry and its top-level dispatch between the activities.
#pragma once

#include "rules/control_codes.h"

// Every slot back to its default for the current player_count: base (its
// square given to the slot), colours and name, a human allied only with
// itself.
void set_default_slots();

void start_up();
void program_main();
