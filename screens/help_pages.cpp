#include "screens/help_pages.h"

#include <cstdlib>

#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/windows.h"

// Every page has all its 19 lines written out, empty ones as "", so that a
// line's place in the source is its place on the page.
const HelpTopic HELP_TOPICS[3] = {
    {"", 0, {}},
    {"Pelaaminen:",
     5,
     {{
          "PELIN IDEA:",
          "",
          "Pelin ideana on valloittaa vastusta-",
          "jan maa-alueita ja lopullisena pää-"_cp,
          "määränä valloittaa tämän tukikohta."_cp,
          "",
          "ERI ALUEIDEN MERKITYS:",
          "",
          "█ Maa-alue, jolla peliä käydään"_cp,
          "░ Vesistö tai luoksepääsemätön alue"_cp,
          "  Tukikohta",
          "▲ Kepussa oleva maa-alue"_cp,  // the glyph of a pocket square
          "",
          "Maa-alueista tummat ruudut ovat val-",
          "taamattomia ja vaaleat vallattuja.",
          "",
          "",
          "",
          "",
      },
      {
          "RUUTUJEN VALTAAMINEN:",
          "",
          "Ainoastaan valtaamattomia ruutuja",
          "voi vallata. Maa-alueita voi vallata",
          "kolmella eri tavalla:",
          "",
          "1. HYÖKKÄYS: (F1)"_cp,
          "",
          "Pelaaja asettaa enintään kuusi ras-"_cp,
          "tia kartalle. Rastin saa asettaa",
          "omalle ruudulle, tai vastustajan",
          "ruudulle, jos sen vieressä pääilman-"_cp,
          "suuntiin on oma vallattu ruutu. Ras-",
          "titetuista ruuduista arvotaan yksi",
          "vallatuksi painamalla F1-näppäintä."_cp,
          "Jos kartalla on vähemmän kuin kuusi"_cp,
          "rastia, on mahdollista, ettei yhtään"_cp,
          "ruutua vallata. Kuuden arvonnan jäl-"_cp,
          "keen vuoro siirtyy seuraavalle.",
      },
      {
          "2. SISSIHYÖKKÄYS: (F3)"_cp,
          "",
          "Pelaaja voi vaihtoehtoisesti kuudel-",
          "le hyökkäyskerralle käyttää vuoronsa"_cp,
          "sissihyökkäykseen. Pelaaja laittaa"_cp,
          "yhden rastin haluamalleen ruudulle,",
          "jonka hän saa vallattua ilman arpo-"_cp,
          "mista. Ruutu voi olla myös sellainen"_cp,
          "vihollisen alue, jonka vieressä on"_cp,
          "oma vallattu ruutu vain kulmittai-",
          "sessa yhteydessä."_cp,
          "",
          "3. PUOLUSTUS: (F4)",
          "",
          "Pelaaja voi käyttää vuoronsa myös"_cp,
          "puolustukseen laittamalla enintään"_cp,
          "3 rastia omille valtaamattomille",
          "ruuduilleen, jotka pelaaja saa val-",
          "lattua ilman arpomista.",
      },
      {
          "KIERROKSEN VAIHTUMINEN:",
          "",
          "Ennen pitkää pelissä tulee tilanne,"_cp,
          "jossa kukaan pelaajista ei voi enää"_cp,
          "vallata vastapelaajiltaan uusia alu-",
          "eita. Tällöin kaikki vallatut alueet"_cp,
          "muuttuvat jälleen valtaamattomiksi,"_cp,
          "ja peliä voidaan taas jatkaa uudesta"_cp,
          "lähtötilanteesta."_cp,
          "",
          "KEPPU:",
          "",
          "Alue on kepussa, kun sillä ei ole"_cp,
          "yhteyttä omaan tukikohtaan omien"_cp,
          "alueiden tai vastustajan valtaamat-",
          "tomien alueiden kautta. Kepussa ole-",
          "vat alueet jaetaan ympäröivien pe-"_cp,
          "laajien kesken.",
          "",
      },
      {
          "LIITOT:",
          "",
          "Kaksi tai useampi pelaaja voi",
          "liittoutua keskenään. Tällöin"_cp,
          "kullakin liitossa olevalla pelaajal-",
          "la on oma tukikohta, mutta huoltoyh-",
          "teydet kepun ehkäisemiseksi voivat"_cp,
          "kulkea myös liittolaisen maan kaut-"_cp,
          "ta.",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
      }}},
    {"Näppäimet:"_cp,
     2,
     {{
          "Valikot:",
          "",
          " Kursorit = Liikkuminen valikossa",
          " ENTER    = Toiminnan valinta",
          " ESC      = Toiminnan peruutus",
          "",
          "Peli:",
          "",
          " Kursorit = Kohdistimen siirto",
          " ENTER    = Rastin asetus/poisto",
          " ESC/F10  = Paluu valikkoon",
          "",
          " F1       = Hyökkäys"_cp,
          " F3       = Sissihyökkäys"_cp,
          " F4       = Puolustus",
          " Shift-F1 = Vuoron ohittaminen",
          " DELETE   = Kaikkien rastien poisto",
          " HOME     = Kohdistin tukikohtaan",
          "",
      },
      {
          "Editori:",
          "",
          " Kursorit   = Kohdistimen siirto",
          " ENTER      = Maa-alueen lisäys"_cp,
          " Välilyönti = Maa-alueen poisto"_cp,
          " 1-4        = Värin vaihto"_cp,
          " Ctrl-ENTER = Tukikohdan asetus",
          " PGUP+PGDN  = Alueen merkintä"_cp,
          " END        = Aluemerkkien poisto",
          " INSERT     = Alueen lisäys"_cp,
          " DELETE     = Alueen poisto",
          " Ctrl-HOME  = Uuden pelaajan lisäys"_cp,
          " Ctrl-END   = Pelaajan poisto",
          " ESC/F10    = Paluu valikkoon",
          " Ctrl-V,O,Y,A = Kartan vieritys",
          "",
          "",
          "",
          "",
      }}},
};

namespace {

// The help window, counted from its frame corner.
constexpr int HELP_LEFT = 2, HELP_TOP = 4, HELP_RIGHT = 39, HELP_BOTTOM = 24;
constexpr int FRAME_ROW_BOTTOM = 21;
constexpr int MARK_COLUMN = 29;
constexpr int MARK_LENGTH = 9;
constexpr int COUNTER_COLUMN = 34;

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
    for (int i = 0; i < MARK_LENGTH; ++i) put_char(FRAME_HORIZONTAL);
    write_paging_mark(page, t.page_count);
    move_cursor(COUNTER_COLUMN, 1);
    print_text("%d/%d", page, t.page_count);

    set_foreground(0);
    clear_window_interior();
    for (int i = 1; i <= HELP_LINES_PER_PAGE; ++i) {
        const char* line = t.lines[page - 1][i - 1];
        if (!line || !*line) continue;
        move_cursor(2, i + 1);
        print_text("%s", line);
    }
    if (topic == 1 && page == 1) {
        // The base glyph in the colours it has on the board, before "Tukikohta".
        set_foreground(7);
        set_background(0);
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
    open_framed_window(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM, window, t.title,
                       DIALOG_BACKGROUND);
    int page = 1;
    draw_help_page(topic, page);
    for (;;) {
        int code = 0;
        int scan = read_key(code);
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
        if (next != page) {
            page = next;
            draw_help_page(topic, page);
        }
    }
}
