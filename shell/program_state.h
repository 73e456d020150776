// One place that puts every global of the program back to its start value,
// so that tests and headless runs begin clean.
#pragma once

void reset_program_state();
