// The full-screen map editor: paint land and water, move bases, add and
// remove players, fill or clear a marked block and shift the whole map.
#pragma once

// Runs until Esc or F10; returns CONTROL_MENU.
int run_editor();

// Block points 1 (upper-left) and 2 (lower-right); (0, 0) is unset.
// Bit 0: (x, y) is point 1; bit 1: it is point 2.
int block_point_at(int x, int y);
void set_block_point(int k, int x, int y);
void clear_block_point(int k);

// What the editor shows on a square: a block glyph where a point lies,
// else base, land or water.
int editor_square_glyph(int x, int y);
void redraw_editor_square(int x, int y);

void editor_paint_square(int x, int y, int p);
void editor_erase_square(int x, int y);
void editor_set_base(int x, int y, int p);
void editor_fill_block();
void editor_erase_block();

void editor_select_player(int p);
void editor_add_player();
void editor_remove_player();
// 1..4: the first default colour slot that no active player uses; 0 if none.
int find_free_colour();

// Shifts the map one square (dx, dy one of them +-1, the other 0); returns
// 0 and changes nothing when two bases would end on one square.
int scroll_map(int dx, int dy);

// Both block points unset.
void reset_editor();
