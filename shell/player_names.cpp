#include "shell/player_names.h"

#include "tui/cp437.h"

namespace {

const char* const BLANK_NAME = "        ";

const char* const COLOUR_NAMES[16] = {
    BLANK_NAME, "Sininen ",  "Vihreä  "_cp, BLANK_NAME, "Punainen", "Violetti", BLANK_NAME, BLANK_NAME,
    BLANK_NAME, BLANK_NAME,  BLANK_NAME,    BLANK_NAME, BLANK_NAME, BLANK_NAME, BLANK_NAME, BLANK_NAME,
};

const char* const TYPE_NAMES[7] = {
    "Ihminen ", "Kone 1  ", "Kone 2  ", "Kone 3  ", "Kone 4  ", "Kone 5  ", "Kone 6  ",
};

}  // namespace

const char* colour_name(int colour) {
    return colour >= 0 && colour < 16 ? COLOUR_NAMES[colour] : BLANK_NAME;
}

const char* type_name(int type) { return type >= 0 && type <= 6 ? TYPE_NAMES[type] : BLANK_NAME; }
