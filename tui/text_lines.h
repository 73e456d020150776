// A text of several lines, one sentence for the translator: each line
// starts at the same column, one row below the last.
#pragma once

void print_lines(int x, int y, const char* text);
