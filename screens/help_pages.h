// The two help texts, paged in a framed window over the board.
#pragma once

inline constexpr int HELP_LINES_PER_PAGE = 19;
inline constexpr int HELP_MAX_PAGES = 5;

struct HelpTopic {
    const char* title;
    int page_count;
    // [page 0..4][line 0..18]; an empty line prints nothing.
    const char* lines[HELP_MAX_PAGES][HELP_LINES_PER_PAGE];
};

// A topic as the catalogue has it: each page one text of lines ended by
// "\n" (the Finnish text, translated where it is shown).
struct HelpText {
    const char* title;
    int page_count;
    const char* pages[HELP_MAX_PAGES];
};

// [1] "Pelaaminen:", [2] "Näppäimet:"; [0] unused.
extern const HelpText HELP_TEXTS[3];
// The same topics cut into lines.
extern const HelpTopic HELP_TOPICS[3];

// Opens the window on page 1 of the topic (1 or 2) and pages until Esc.
void show_help(int topic);
// The paging marks on the frame and the text of one page; the help window
// must be the current viewport.
void draw_help_page(int topic, int page);
