// The names the settings show for a player's colour and type, eight
// characters each, padded with blanks.
#pragma once

inline constexpr int PLAYER_NAME_WIDTH = 8;

// By unconquered colour: 4 "Punainen", 1 "Sininen ", 2 "Vihreä  ",
// 5 "Violetti"; eight blanks for a colour without a name.
const char* colour_name(int colour);
// 0 "Ihminen ", 1..6 "Kone 1  ".."Kone 6  "; eight blanks otherwise.
const char* type_name(int type);
