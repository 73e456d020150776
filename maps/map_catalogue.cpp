/*
 * Lists the map files whose names fit a fixed-size entry, lets the user scroll through them in a
 * menu window, and hands the chosen name to load_map; it also saves a map under a name the user
 * types. The dialog rebuilds the linked list at each opening, then copies one page of it into the
 * texts of MENU_MAP_LIST. The list head, the top index and the row count are shared state, so a
 * change of the top index must be followed by fill_map_list and then redraw_items. The top index
 * and the menu's row outlive the window and are clamped when it opens again.
 */
#include "maps/map_catalogue.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "maps/map_file.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/map_directory.h"
#include "tui/menus.h"
#include "tui/messages.h"
#include "tui/translation.h"
#include "tui/windows.h"

CatalogueEntry* map_catalogue = nullptr;
int16_t first_visible_map = 0;
int16_t map_list_rows = 0;

namespace {

// A name fits an entry and a list row when it has at most 8 characters
// before its point and 12 in all; longer ones are left out rather than cut,
// since a cut name would name another file.
bool fits_entry(const std::string& name) {
    // LONGNAME.MAP is exactly 12 characters and passes; LONGNAMES.M is shorter but fails below,
    // its point being at index 9. A name with no point fails too.
    if (name.size() > CATALOGUE_NAME_SIZE - 1) return false;
    size_t point = name.find('.');
    return point != std::string::npos && point <= 8;
}

CatalogueEntry* new_entry(const std::string& name) {
    // With nothrow a failed allocation arrives as null, which lets build_catalogue stop and keep a
    // shorter list.
    CatalogueEntry* entry = new (std::nothrow) CatalogueEntry;
    if (!entry) {
        show_error(tr("Muistinvaraus poskellaan."));
        return nullptr;
    }
    std::snprintf(entry->name, sizeof entry->name, "%s", name.c_str());
    entry->next = nullptr;
    return entry;
}

// strcmp compares as unsigned bytes, which is the order of the list.
void insert_sorted(CatalogueEntry* entry) {
    // Reads the head unchecked, so the list must already hold an entry; build_catalogue places the
    // first one itself.
    if (std::strcmp(map_catalogue->name, entry->name) > 0) {
        entry->next = map_catalogue;
        map_catalogue = entry;
        return;
    }
    CatalogueEntry* at = map_catalogue;
    while (at->next && std::strcmp(at->next->name, entry->name) < 0) at = at->next;
    entry->next = at->next;
    at->next = entry;
}

void redraw_items() {
    for (int r = 1; r <= map_list_rows; ++r) draw_menu_item(MENU_MAP_LIST, 1, r, 0);
}

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

int build_catalogue() {
    std::vector<std::string> found;
    for (const std::string& name : find_map_files())
        if (fits_entry(name)) found.push_back(name);
    if (found.empty()) return 0;

    // The old entries go only once a fitting name is known. This also leaves the head null, which
    // is how the loop recognises the first entry.
    free_catalogue();
    int count = 0;
    for (const std::string& name : found) {
        CatalogueEntry* entry = new_entry(name);
        if (!entry) break;  // the maps listed so far stay usable
        if (!map_catalogue) map_catalogue = entry;
        else insert_sorted(entry);
        ++count;
    }
    return count;
}

// Every pointer obtained from catalogue_entry is dead after this.
void free_catalogue() {
    while (map_catalogue) {
        CatalogueEntry* next = map_catalogue->next;
        delete map_catalogue;
        map_catalogue = next;
    }
}

CatalogueEntry* catalogue_entry(int k) {
    CatalogueEntry* entry = map_catalogue;
    for (int i = 0; i < k && entry; ++i) entry = entry->next;
    return entry;
}

void fill_map_list(int first) {
    for (int r = 1; r <= map_list_rows; ++r) {
        // An item takes MAP_LIST_ITEM_LENGTH characters and a terminator. ABC.MAP becomes a blank,
        // ABC and six blanks; the padding wipes what a longer name left there.
        char* item = MENU_MAP_LIST.items[1][r];
        const CatalogueEntry* entry = catalogue_entry(first + r - 1);
        int n = 0;
        item[n++] = ' ';
        for (const char* p = entry ? entry->name : ""; *p && *p != '.' && n < MAP_LIST_ITEM_LENGTH; ++p)
            item[n++] = *p;
        while (n < MAP_LIST_ITEM_LENGTH) item[n++] = ' ';
        item[n] = 0;
    }
}

int choose_map_dialog() {
    int n = build_catalogue();
    if (n == 0) {
        show_message(tr("Ei karttoja"), 2.0f);
        return 0;
    }
    Menu& menu = MENU_MAP_LIST;
    map_list_rows = static_cast<int16_t>(n < MAP_LIST_MAX_ROWS ? n : MAP_LIST_MAX_ROWS);
    // The largest top index that still fills every row: 25 maps in 10 rows give 15, and a list
    // that fits whole gives 0.
    const int last_first = n - map_list_rows;
    // The directory may hold fewer maps than at the last opening.
    first_visible_map = static_cast<int16_t>(clamp(first_visible_map, 0, last_first));
    menu.rows = map_list_rows;
    menu.current_column = 1;
    menu.current_row = static_cast<int16_t>(clamp(menu.current_row, 1, map_list_rows));

    fill_map_list(first_visible_map);
    Window window;
    open_menu_window(menu, window);
    for (;;) {
        switch (choose_from_menu(menu)) {
        case 0:
            close_window(window);
            return 0;
        case 1: {
            // The same mapping as in fill_map_list: top index 4 and row 3 mean entry 6.
            const CatalogueEntry* entry = catalogue_entry(first_visible_map + menu.current_row - 1);
            if (entry && load_map(entry->name) == 1) {
                close_window(window);
                return 1;
            }
            break;  // load_map has reported the failure
        }
        case SCAN_UP:
            if (first_visible_map > 0) {
                --first_visible_map;
                fill_map_list(first_visible_map);
                redraw_items();
                // The entry just scrolled into view is in the top row, so the selection goes
                // there; scrolling down uses the bottom row likewise.
                menu.current_row = 1;
            } else {
                flush_keyboard();
            }
            break;
        case SCAN_DOWN:
            if (first_visible_map < last_first) {
                ++first_visible_map;
                fill_map_list(first_visible_map);
                redraw_items();
                menu.current_row = map_list_rows;
            } else {
                flush_keyboard();
            }
            break;
        case SCAN_PGUP:
            if (first_visible_map > 0) {
                first_visible_map = static_cast<int16_t>(clamp(first_visible_map - map_list_rows, 0, last_first));
                fill_map_list(first_visible_map);
            } else {
                menu.current_row = 1;
            }
            redraw_items();
            break;
        case SCAN_PGDN:
            if (first_visible_map < last_first) {
                // The last page may overlap the one before: with 25 maps, 10 rows and top index 8,
                // the step to 18 is cut to 15. The selected row stays unless the list is already
                // at its end.
                first_visible_map = static_cast<int16_t>(clamp(first_visible_map + map_list_rows, 0, last_first));
                fill_map_list(first_visible_map);
            } else {
                menu.current_row = map_list_rows;
            }
            redraw_items();
            break;
        default: break;
        }
    }
}

void save_map_action(char* buffer) {
    if (ask_file_name(buffer) != 1) return;
    // save_map also returns 0 when the user declines to overwrite a file, so OK appears only after
    // a completed save.
    if (save_map(map_file_name(buffer).c_str()) == 1) show_message("OK", 0.0f);
}

// The menu's own row is not reset here; choose_map_dialog clamps it at the next opening.
void reset_map_catalogue() {
    free_catalogue();
    first_visible_map = 0;
    map_list_rows = 0;
}
