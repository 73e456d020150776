#include "shell/player_names.h"

#include <cstdio>

#include "tui/cp437.h"
#include "tui/translation.h"

namespace {

const char* const BLANK_NAME = "        ";

// TRANSLATORS: the colours are the default names of the players too: at
// most 8 characters.
const char* const COLOUR_NAMES[16] = {
    BLANK_NAME, N_("Sininen"), N_("Vihreä"_cp), BLANK_NAME, N_("Punainen"), N_("Violetti"), BLANK_NAME, BLANK_NAME,
    BLANK_NAME, BLANK_NAME,    BLANK_NAME,      BLANK_NAME, BLANK_NAME,     BLANK_NAME,      BLANK_NAME, BLANK_NAME,
};

// TRANSLATORS: a player's type in the player table: at most 8 characters.
const char* const TYPE_NAMES[7] = {
    N_("Ihminen"), N_("Kone 1"), N_("Kone 2"), N_("Kone 3"), N_("Kone 4"), N_("Kone 5"), N_("Kone 6"),
};

// The name in the language, blanks after it to the table's 8 cells.
const char* eight_cells(const char* name) {
    static char padded[9];
    std::snprintf(padded, sizeof padded, "%-8.8s", tr(name));
    return padded;
}

}  // namespace

const char* colour_name(int colour) { return eight_cells(colour >= 0 && colour < 16 ? COLOUR_NAMES[colour] : BLANK_NAME); }

const char* type_name(int type) { return eight_cells(type >= 0 && type <= 6 ? TYPE_NAMES[type] : BLANK_NAME); }
