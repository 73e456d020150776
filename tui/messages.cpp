#include "tui/messages.h"

#include <cstdio>
#include <cstring>

#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/field_dialog.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/sound_effects.h"
#include "tui/text_lines.h"
#include "tui/toolkit_settings.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

// A message line fits the 40-column screen with its frame and a blank on
// each side; a longer text is broken into lines at blanks.
constexpr int MESSAGE_LINE_LENGTH = 36;
constexpr int MESSAGE_MAX_LINES = 8;
constexpr int MESSAGE_TOP = 12;

char last_error[MESSAGE_LINE_LENGTH * MESSAGE_MAX_LINES + 1] = "";

struct MessageLines {
    int count = 0;
    int width = 0;
    const char* start[MESSAGE_MAX_LINES];
    int length[MESSAGE_MAX_LINES];
};

MessageLines break_into_lines(const char* text) {
    MessageLines lines;
    if (!text) text = "";
    int left = static_cast<int>(std::strlen(text));
    do {
        int take = left;
        int skip = 0;
        if (left > MESSAGE_LINE_LENGTH) {
            take = MESSAGE_LINE_LENGTH;
            for (int k = MESSAGE_LINE_LENGTH; k > 0; --k)
                if (text[k] == ' ') {
                    take = k;
                    skip = 1;
                    break;
                }
        }
        lines.start[lines.count] = text;
        lines.length[lines.count] = take;
        if (take > lines.width) lines.width = take;
        ++lines.count;
        text += take + skip;
        left -= take + skip;
    } while (left > 0 && lines.count < MESSAGE_MAX_LINES);
    return lines;
}

// The red window of show_message and show_error, its text in white.
void open_message_window(const char* text, const char* title, Window& window) {
    MessageLines lines = break_into_lines(text);
    int n = lines.width + 2;
    int x = (40 - n) / 2;
    open_framed_window(x, MESSAGE_TOP, x + n + 1, MESSAGE_TOP + lines.count + 1, window, title, MESSAGE_BACKGROUND);
    set_foreground(15);
    for (int i = 0; i < lines.count; ++i) {
        move_cursor(3, 2 + i);
        for (int k = 0; k < lines.length[i]; ++k) put_char(static_cast<unsigned char>(lines.start[i][k]));
    }
}

void open_question(int left, int top, int right, int bottom, Window& window, const char* text) {
    open_framed_window(left, top, right, bottom, window, "", MESSAGE_BACKGROUND);
    set_foreground(15);
    move_cursor(3, 2);
    print_text("%s", text);
}

int ask_with_read_key(int left, int top, int right, int bottom, const char* text) {
    Window window;
    open_question(left, top, right, bottom, window, text);
    int code = 0;
    read_key(code);
    close_window(window);
    return code;
}

// The lines of show_info: the name, the version and two credit lines.
const char* const INFO_LINES[4] = {
    N_("Keppu - The Game"_cp),
    N_("Versio 1.0"_cp),
    N_("Tehty pitkinä talvi-iltoina"_cp),
    N_("Onnea valloitusretkille!"_cp),
};

}  // namespace

void show_message(const char* text, float seconds) {
    if (seconds < 0 && toolkit_settings.help_messages_on == 0) {
        play_effect(EFFECT_SIREN);
        return;
    }
    Window window;
    open_message_window(text, "", window);
    wait_key(seconds, 1);
    close_window(window);
}

void show_error(const char* text) {
    std::snprintf(last_error, sizeof last_error, "%s", text ? text : "");
    Window window;
    open_message_window(text, tr("Virhe:"), window);
    read_keystroke();
    close_window(window);
}

const char* last_error_text() { return last_error; }

void reset_messages() { last_error[0] = 0; }

void show_info() {
    for (const char* line : INFO_LINES) show_message(tr(line), 0);
}

int confirm_quit() {
    // TRANSLATORS: the quit question keeps its Q in every language; the
    // window holds 28 characters.
    int code = ask_with_read_key(6, 13, 35, 15, tr("Paina Q lopettaaksesi peli"_cp));
    return code == 'q' || code == 'Q';
}

int confirm_missing_crosses() {
    // TRANSLATORS: at most 34 characters.
    int code = ask_with_read_key(3, 12, 38, 14, tr("Rasteja puuttuu. Paina F1 jos OK"_cp));
    return code == SCAN_F1;
}

int confirm_overwrite(const char* name) {
    Window window;
    // TRANSLATORS: two lines of at most 29 characters, the file's name (up
    // to 12) in the second; the yes key is the first letter of "kyllä".
    open_question(5, 11, 35, 14, window, "");
    char question[2 * MESSAGE_LINE_LENGTH];
    std::snprintf(question, sizeof question, tr("Talletetaanko tiedoston\n%s päälle (k/e)"_cp), name ? name : "");
    print_lines(3, 2, question);
    int code = 0;
    read_key(code);
    close_window(window);
    return is_yes_key(code);
}

int confirm_back_to_menus() {
    Window window;
    // TRANSLATORS: at most 26 characters.
    open_question(7, 12, 34, 14, window, tr("Paluu valikoihin ? (k/e)"_cp));
    int code = read_keystroke();
    close_window(window);
    if (code == 't' || code == 'T') toolkit_settings.computer_trace = 1;
    return is_yes_key(code);
}

int ask_file_name(char* buffer) {
    static const FieldDialog dialog = {4, 10, 22, 12, N_("Tiedosto:"), 11, 8, &file_name_chars, N_("Talletus")};
    return run_field_dialog(dialog, buffer);
}
