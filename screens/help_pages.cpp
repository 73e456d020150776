/*
 * Keeps the help texts in Finnish and shows one topic in a framed window, a page at a time. The
 * text on screen comes from HELP_TEXTS, where a whole page is one catalogue entry, translated as
 * it is drawn. HELP_TOPICS is built from the same texts during static initialisation, cut into
 * lines in one shared store; the window takes just the title and the page count from it. show_help
 * runs the key loop until Esc and calls draw_help_page at the start and whenever the page number
 * changes.
 */
#include "screens/help_pages.h"

#include <cstdlib>
#include <cstring>

#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/translation.h"
#include "tui/windows.h"

// Each page is one text, its lines ended by "\n", so that a translator
// sees the whole page; a page has up to 19 lines, and the ones missing at
// its end are empty.
const HelpText HELP_TEXTS[3] = {
    {"", 0, {}},
    {N_("Pelaaminen:"),
     5,
     {
         // TRANSLATORS: a help page holds 19 lines of at most 36 characters.
         // Here the 11th line starts with two blanks: the base's glyph is
         // drawn over the first; the lines before it keep their glyphs.
         N_("PELIN IDEA:\n"
            "\n"
            "Pelin ideana on valloittaa vastusta-\n"
            "jan maa-alueita ja lopullisena pää-\n"
            "määränä valloittaa tämän tukikohta.\n"
            "\n"
            "ERI ALUEIDEN MERKITYS:\n"
            "\n"
            "█ Maa-alue, jolla peliä käydään\n"
            "░ Vesistö tai luoksepääsemätön alue\n"
            "  Tukikohta\n"
            "▲ Kepussa oleva maa-alue\n"  // the glyph of a pocket square
            "\n"
            "Maa-alueista tummat ruudut ovat val-\n"
            "taamattomia ja vaaleat vallattuja."_cp),
         N_("RUUTUJEN VALTAAMINEN:\n"
            "\n"
            "Ainoastaan valtaamattomia ruutuja\n"
            "voi vallata. Maa-alueita voi vallata\n"
            "kolmella eri tavalla:\n"
            "\n"
            "1. HYÖKKÄYS: (F1)\n"
            "\n"
            "Pelaaja asettaa enintään kuusi ras-\n"
            "tia kartalle. Rastin saa asettaa\n"
            "omalle ruudulle, tai vastustajan\n"
            "ruudulle, jos sen vieressä pääilman-\n"
            "suuntiin on oma vallattu ruutu. Ras-\n"
            "titetuista ruuduista arvotaan yksi\n"
            "vallatuksi painamalla F1-näppäintä.\n"
            "Jos kartalla on vähemmän kuin kuusi\n"
            "rastia, on mahdollista, ettei yhtään\n"
            "ruutua vallata. Kuuden arvonnan jäl-\n"
            "keen vuoro siirtyy seuraavalle."_cp),
         N_("2. SISSIHYÖKKÄYS: (F3)\n"
            "\n"
            "Pelaaja voi vaihtoehtoisesti kuudel-\n"
            "le hyökkäyskerralle käyttää vuoronsa\n"
            "sissihyökkäykseen. Pelaaja laittaa\n"
            "yhden rastin haluamalleen ruudulle,\n"
            "jonka hän saa vallattua ilman arpo-\n"
            "mista. Ruutu voi olla myös sellainen\n"
            "vihollisen alue, jonka vieressä on\n"
            "oma vallattu ruutu vain kulmittai-\n"
            "sessa yhteydessä.\n"
            "\n"
            "3. PUOLUSTUS: (F4)\n"
            "\n"
            "Pelaaja voi käyttää vuoronsa myös\n"
            "puolustukseen laittamalla enintään\n"
            "3 rastia omille valtaamattomille\n"
            "ruuduilleen, jotka pelaaja saa val-\n"
            "lattua ilman arpomista."_cp),
         N_("KIERROKSEN VAIHTUMINEN:\n"
            "\n"
            "Ennen pitkää pelissä tulee tilanne,\n"
            "jossa kukaan pelaajista ei voi enää\n"
            "vallata vastapelaajiltaan uusia alu-\n"
            "eita. Tällöin kaikki vallatut alueet\n"
            "muuttuvat jälleen valtaamattomiksi,\n"
            "ja peliä voidaan taas jatkaa uudesta\n"
            "lähtötilanteesta.\n"
            "\n"
            "KEPPU:\n"
            "\n"
            "Alue on kepussa, kun sillä ei ole\n"
            "yhteyttä omaan tukikohtaan omien\n"
            "alueiden tai vastustajan valtaamat-\n"
            "tomien alueiden kautta. Kepussa ole-\n"
            "vat alueet jaetaan ympäröivien pe-\n"
            "laajien kesken."_cp),
         N_("LIITOT:\n"
            "\n"
            "Kaksi tai useampi pelaaja voi\n"
            "liittoutua keskenään. Tällöin\n"
            "kullakin liitossa olevalla pelaajal-\n"
            "la on oma tukikohta, mutta huoltoyh-\n"
            "teydet kepun ehkäisemiseksi voivat\n"
            "kulkea myös liittolaisen maan kaut-\n"
            "ta."_cp),
     }},
    {N_("Näppäimet:"_cp),
     2,
     {
         N_("Valikot:\n"
            "\n"
            " Kursorit = Liikkuminen valikossa\n"
            " ENTER    = Toiminnan valinta\n"
            " ESC      = Toiminnan peruutus\n"
            "\n"
            "Peli:\n"
            "\n"
            " Kursorit = Kohdistimen siirto\n"
            " ENTER    = Rastin asetus/poisto\n"
            " ESC/F10  = Paluu valikkoon\n"
            "\n"
            " F1       = Hyökkäys\n"
            " F3       = Sissihyökkäys\n"
            " F4       = Puolustus\n"
            " Shift-F1 = Vuoron ohittaminen\n"
            " DELETE   = Kaikkien rastien poisto\n"
            " HOME     = Kohdistin tukikohtaan"_cp),
         N_("Editori:\n"
            "\n"
            " Kursorit   = Kohdistimen siirto\n"
            " ENTER      = Maa-alueen lisäys\n"
            " Välilyönti = Maa-alueen poisto\n"
            " 1-4        = Värin vaihto\n"
            " Ctrl-ENTER = Tukikohdan asetus\n"
            " PGUP+PGDN  = Alueen merkintä\n"
            " END        = Aluemerkkien poisto\n"
            " INSERT     = Alueen lisäys\n"
            " DELETE     = Alueen poisto\n"
            " Ctrl-HOME  = Uuden pelaajan lisäys\n"
            " Ctrl-END   = Pelaajan poisto\n"
            " ESC/F10    = Paluu valikkoon\n"
            " Ctrl-V,O,Y,A = Kartan vieritys"_cp),
     }},
};

namespace {

// Room for the lines of every page, each ended by its zero.
char help_line_store[8192];
// Index of the first free byte in help_line_store. It only moves forward, so the lines handed out
// earlier keep their text while later pages are added.
std::size_t help_line_used = 0;

// The page cut into its lines, each a text of its own.
void split_page(const char* text, const char* (&lines)[HELP_LINES_PER_PAGE]) {
    // Runs over all 19 entries even when the text is shorter: at its end strcspn gives 0, so a
    // line left over becomes an empty string and no entry stays null.
    for (auto& line : lines) {
        char* stored = help_line_store + help_line_used;
        std::size_t n = std::strcspn(text, "\n");
        std::memcpy(stored, text, n);
        stored[n] = 0;
        // One byte more than the text, for its zero: "Peli:" takes 6 bytes and a blank line takes
        // 1.
        help_line_used += n + 1;
        line = stored;
        text += n;
        // Steps over the line end but stays on the closing zero, so the passes after the last line
        // do not read beyond the text.
        if (*text == '\n') ++text;
    }
}

// Copies the title pointer untranslated and cuts the pages in use. The line pointers of pages from
// page_count on stay null, unlike the empty lines inside a page in use.
HelpTopic split_topic(const HelpText& text) {
    HelpTopic topic{text.title, text.page_count, {}};
    for (int page = 0; page < text.page_count; ++page) split_page(text.pages[page], topic.lines[page]);
    return topic;
}

}  // namespace

// The three splits append to the same store. Entry 0 has no pages and only lets the topic numbers
// 1 and 2 serve as indexes.
const HelpTopic HELP_TOPICS[3] = {split_topic(HELP_TEXTS[0]), split_topic(HELP_TEXTS[1]), split_topic(HELP_TEXTS[2])};

namespace {

// The help window, counted from its frame corner.
constexpr int HELP_LEFT = 2, HELP_TOP = 4, HELP_RIGHT = 39, HELP_BOTTOM = 24;
// The window is 24 - 4 + 1 = 21 rows high and 39 - 2 + 1 = 38 columns wide. Inside the frame that
// leaves rows 2 to 20 for 19 lines and columns 2 to 37 for 36 characters.
constexpr int FRAME_ROW_BOTTOM = 21;
constexpr int MARK_COLUMN = 29;
// Covers columns 29 to 37, up to the right corner at 38.
constexpr int MARK_LENGTH = 9;
constexpr int COUNTER_COLUMN = 34;

// Joins the paging keys that work on this page, with frame pieces in place of the others. With
// five pages, page 1 shows only PgDn at the right, page 3 shows PgUp/PgDn and page 5 only PgUp at
// the left.
void write_paging_mark(int page, int pages) {
    const char* up = page > 1 ? "PgUp" : "════"_cp;
    const char* slash = page > 1 && page < pages ? "/" : "═"_cp;
    const char* down = page < pages ? "PgDn" : "════"_cp;
    char* mark = concat3(up, slash, down);
    if (!mark) return;  // concat3 has told the user already
    move_cursor(MARK_COLUMN, FRAME_ROW_BOTTOM);
    print_text("%s", mark);
    std::free(mark);
}

}  // namespace

void draw_help_page(int topic, int page) {
    const HelpTopic& t = HELP_TOPICS[topic];
    set_foreground(15);
    move_cursor(MARK_COLUMN, FRAME_ROW_BOTTOM);
    // Restores the plain frame first, so the mark of the page before is gone even if
    // write_paging_mark returns without writing.
    for (int i = 0; i < MARK_LENGTH; ++i) put_char(FRAME_HORIZONTAL);
    write_paging_mark(page, t.page_count);
    move_cursor(COUNTER_COLUMN, 1);
    print_text("%d/%d", page, t.page_count);

    set_foreground(0);
    clear_window_interior();
    // The whole page is looked up, as that is the catalogue's unit; page counts from 1, the array
    // from 0.
    const char* text = tr(HELP_TEXTS[topic].pages[page - 1]);
    // Stops after 19 lines even if a translation has more, as the next one would land on the
    // frame's bottom row.
    for (int i = 1; i <= HELP_LINES_PER_PAGE && *text; ++i) {
        int length = static_cast<int>(std::strcspn(text, "\n"));
        if (length > 0) {
            move_cursor(2, i + 1);
            // The line has no zero of its own inside the page text, so the precision limits the
            // output to its length.
            print_text("%.*s", length, text);
        }
        text += length + (text[length] == '\n');
    }
    if (topic == 1 && page == 1) {
        // The base glyph in the colours it has on the board, before "Tukikohta".
        set_foreground(7);
        set_background(0);
        // Line i goes to row i + 1, so the 11th line is on row 12. A translation must keep that
        // line in its place for the glyph to fit.
        move_cursor(2, 12);
        put_char(GLYPH_BASE);
        set_foreground(0);
        set_background(DIALOG_BACKGROUND);
    }
}

namespace {

// A click pages forward, the wheel back and forth.
int pointer_as_help_key(int scan) { return scan == SCAN_WHEEL_UP ? SCAN_PGUP : SCAN_PGDN; }

}  // namespace

void show_help(int topic) {
    const HelpTopic& t = HELP_TOPICS[topic];
    Window window;
    open_framed_window(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM, window, tr(t.title),
                       DIALOG_BACKGROUND);
    int page = 1;
    draw_help_page(topic, page);
    for (;;) {
        int code = 0;
        int scan = read_key(code);
        // A pointer event is given a paging key's code, so the switch below handles both alike.
        if (is_pointer_scan(scan)) code = pointer_as_help_key(scan);
        // Only the code byte counts: a typed capital letter with the code of
        // a paging key pages as well.
        int next = page;
        switch (code) {
        case KEY_ESC: close_window(window); return;
        case SCAN_HOME: next = 1; break;
        case SCAN_UP:
        case SCAN_PGUP: next = page > 1 ? page - 1 : page; break;
        case SCAN_END: next = t.page_count; break;
        case SCAN_DOWN:
        case SCAN_PGDN: next = page < t.page_count ? page + 1 : page; break;
        default: break;
        }
        // Paging stops at the first and last page without wrapping round; a key that leaves the
        // number unchanged, such as PgUp on page 1, causes no redraw.
        if (next != page) {
            page = next;
            draw_help_page(topic, page);
        }
    }
}
