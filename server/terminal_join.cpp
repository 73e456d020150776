#include "server/terminal_join.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include <boost/asio/ip/address_v6.hpp>

#include "console/room_protocol.h"
#include "console/sound_card.h"
#include "console/terminal.h"
#include "server/room_client.h"
#include "server/room_tones.h"
#include "tui/console.h"

namespace {

// What the terminal's title says of the room; the screen stays the game's.
enum LinkState { LINK_CONNECTED, LINK_RECONNECTING, LINK_CLOSED };
const char* const LINK_STATE_TEXT[] = {"yhdistetty", "yhdistetään uudelleen", "suljettu"};

// The exit status when TLS refuses the server, at the start or on reconnecting.
constexpr int TLS_REFUSED_STATUS = 6;

// Why the room is over for this terminal, with the exit status that says so.
enum JoinEnd { END_GAME_LEFT, END_ROOM_FAILED, END_CONNECTION_LOST, END_SEAT_TAKEN, END_TLS_REFUSED };
struct JoinEndInfo {
    const char* title;  // in the game's language, as the states are
    const char* line;   // for stderr, as the command line's other messages
    int status;
};
const JoinEndInfo JOIN_END[] = {
    {"peli lopetettiin", "the game was left", 0},
    {"huoneen peli kaatui", "the room's game failed or stopped answering", 3},
    {"yhteys katkesi", "the connection to the server was lost", 4},
    {"paikka otettiin toisaalla", "the seat was taken by another connection with its secret", 5},
    {"suojattu yhteys hylättiin", "the secure connection was refused on reconnecting", TLS_REFUSED_STATUS},
};

// A wait for the socket or a key; the time is only a backstop.
constexpr int IDLE_WAIT_MS = 3'600'000;

// In the title, and below the game's screen where the terminal has room.
void show_state(LinkState state, const char* why = nullptr) {
    std::string text = LINK_STATE_TEXT[state];
    if (why) text += std::string(": ") + why;
    std::printf("\033]2;Keppu: %s\007", text.c_str());
    std::fflush(stdout);
    terminal_set_status("Huone: " + text);
}

int64_t monotonic_now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The socket the terminal console's waits also end on.
void watch_socket(RoomClient& c) { terminal_watch_fd(client_socket(c)); }

std::string start_map() {
    std::ifstream in("logo1.map", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() < MAX_MESSAGE ? bytes : std::string();
}

// The room's screen into the console's, which the terminal then mirrors.
void show_screen(const RoomScreen& screen) {
    if (screen.columns != screen_columns()) set_text_mode(screen.columns);
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < screen.columns; ++x) console_screen[y][x] = screen.cells[y][x];
    move_cursor(screen.cursor_x, screen.cursor_y);
    int shape = cursor_shape() & ~CURSOR_OFF_BIT;
    set_cursor_shape(screen.cursor_shown ? shape : shape | CURSOR_OFF_BIT);
    console_backend->present();
}

// One key as the terminal console gives it: an extended key's scan code
// follows its 0, a pointer event's column and row follow its scan code.
void send_key(RoomClient& c) {
    int first = console_backend->next_key_byte() & 0xFF;
    if (first != 0) return client_send_key(c, {first});
    int scan = console_backend->next_key_byte() & 0xFF;
    if (scan < 240) return client_send_key(c, {0, scan});
    int column = console_backend->next_key_byte() & 0xFF;
    int row = console_backend->next_key_byte() & 0xFF;
    client_send_key(c, {0, scan, column, row});
}

bool connect_server(RoomClient& c, const RoomAddress& a, std::chrono::milliseconds limit = CLIENT_CONNECT_LIMIT) {
    return a.tls ? client_connect_tls(c, a.host, a.port, limit) : client_connect(c, a.host, a.port, "", limit);
}

bool connect_to(std::unique_ptr<RoomClient>& c, const RoomAddress& a, const Token& token, const Token* secret,
                std::chrono::milliseconds limit) {
    c = std::make_unique<RoomClient>();
    return connect_server(*c, a, limit) && client_join(*c, token, secret);
}

// Plays tones at the room's times, whenever they came.
void play_tones(RoomClient& c, size_t& played, RoomTonePlan& plan) {
    for (; played < c.tones.size(); ++played) {
        const ClientTone& tone = c.tones[played];
        sound_card_tone_at(tone.hz, schedule_room_tone(plan, tone.at_ms, tone.hz, monotonic_now_ns()));
    }
}

// Takes the connection back with the seat's secret, or gives up; a server
// TLS refuses is not tried again, unless the connection merely ended
// during the handshake.
// A try that gets no answer in time is one more failed try; none starts
// after the window, and none lasts beyond it.
bool reconnect(std::unique_ptr<RoomClient>& c, const RoomAddress& address, const Token& token, const Token& secret,
               int reconnect_s) {
    using namespace std::chrono;
    show_state(LINK_RECONNECTING);
    auto end = steady_clock::now() + seconds(reconnect_s);
    for (;;) {
        auto left = duration_cast<milliseconds>(end - steady_clock::now());
        if (connect_to(c, address, token, &secret, std::clamp(left, milliseconds(1000), CLIENT_CONNECT_LIMIT)))
            return true;
        if (!c->tls_refused.empty() && !c->tls_again) return false;
        if (steady_clock::now() + seconds(1) >= end) return false;
        console_backend->sleep_ms(1000);
    }
}

JoinEnd end_of(const RoomClient& c) {
    if (c.ended == ROOM_END_GAME) return END_GAME_LEFT;
    if (c.ended != 0) return END_ROOM_FAILED;
    if (c.close_code == ROOM_CLOSE_REPLACED) return END_SEAT_TAKEN;
    return END_CONNECTION_LOST;
}

// Shows the room until it is over for this terminal.
JoinEnd play_room(std::unique_ptr<RoomClient>& c, const RoomAddress& address, int reconnect_s) {
    Token token = c->token, secret = c->secret;
    RoomTonePlan plan;
    long shown = -1;
    size_t played = c->tones.size();
    watch_socket(*c);
    for (;;) {
        client_poll(*c);
        if (c->screens != shown) {
            shown = c->screens;
            show_screen(c->screen);
        }
        play_tones(*c, played, plan);
        while (!c->closed && console_backend->key_waiting()) send_key(*c);
        if (c->closed) {
            JoinEnd end = end_of(*c);
            if (end != END_CONNECTION_LOST) return end;
            terminal_watch_fd(-1);
            if (!reconnect(c, address, token, secret, reconnect_s))
                return c->tls_refused.empty() || c->tls_again ? END_CONNECTION_LOST : END_TLS_REFUSED;
            watch_socket(*c);
            shown = -1;
            played = c->tones.size();
            show_state(LINK_CONNECTED);
            continue;
        }
        console_backend->wait_input(IDLE_WAIT_MS, false);
    }
}

// The link to pass on, as a browser would show it: https:// without :443.
std::string room_link(const RoomAddress& a, const Token& token) {
    std::string port = a.tls && a.port == 443 ? "" : ":" + std::to_string(a.port);
    std::string host = a.host.find(':') == std::string::npos ? a.host : "[" + a.host + "]";
    return (a.tls ? "https://" : "http://") + host + port + "/#" + token_hex(token);
}

}  // namespace

bool read_room_url(const std::string& url, RoomAddress& a) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    std::string kind = url.substr(0, scheme);
    if (kind != "http" && kind != "ws" && kind != "https" && kind != "wss") return false;
    a.tls = kind == "https" || kind == "wss";
    std::string rest = url.substr(scheme + 3);
    size_t hash = rest.find('#');
    a.token_hex = hash == std::string::npos ? "" : rest.substr(hash + 1);
    rest = rest.substr(0, hash);
    std::string authority = rest.substr(0, rest.find('/'));
    size_t colon = authority.rfind(':');
    a.port = a.tls ? 443 : 80;
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 address, bracketed as links write it; a port may follow.
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        colon = close + 1 == authority.size() ? std::string::npos : close + 1;
        if (colon != std::string::npos && authority[colon] != ':') return false;
        boost::system::error_code ec;
        a.host = authority.substr(1, close - 1);
        boost::asio::ip::make_address_v6(a.host, ec);
        if (ec) return false;
    } else {
        a.host = authority.substr(0, colon);
        if (a.host.find_first_of("[]:") != std::string::npos) return false;
    }
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        a.port = std::stoi(port);
    }
    Token ignored;
    if (!a.token_hex.empty() && !token_from_hex(a.token_hex, ignored)) return false;
    return !a.host.empty() && a.port > 0 && a.port < 65536;
}

int join_from_terminal(const std::string& url, int reconnect_s) {
    RoomAddress address;
    if (!read_room_url(url, address)) {
        std::fprintf(stderr, "keppu: '%s' is no room's address (http://HOST:PORT/#ROOM or https://)\n", url.c_str());
        return 2;
    }
    auto c = std::make_unique<RoomClient>();
    if (!connect_server(*c, address)) {
        if (c->timed_out) {
            std::fprintf(stderr, "keppu: %s: %s:%d did not answer within %lld seconds\n", JOIN_END[END_CONNECTION_LOST].line,
                         address.host.c_str(), address.port,
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(CLIENT_CONNECT_LIMIT).count()));
            return JOIN_END[END_CONNECTION_LOST].status;
        }
        if (!c->tls_refused.empty()) {
            std::fprintf(stderr, "keppu: %s\n", c->tls_refused.c_str());
            return TLS_REFUSED_STATUS;
        }
        std::fprintf(stderr, "keppu: no room server answers at %s:%d\n", address.host.c_str(), address.port);
        return 1;
    }
    Token token{};
    bool in = false;
    if (address.token_hex.empty()) {
        in = client_create(*c, start_map());
        // The link is for the creator to pass on; only this terminal shows it.
        if (in) std::fprintf(stderr, "keppu: the room's link: %s\n", room_link(address, c->token).c_str());
    } else {
        token_from_hex(address.token_hex, token);
        in = client_join(*c, token, nullptr);
    }
    if (!in) {
        std::fprintf(stderr, "keppu: the room could not be %s\n", address.token_hex.empty() ? "opened" : "joined");
        return 1;
    }
    use_backend(&TERMINAL_BACKEND);
    console_backend->start();
    show_state(LINK_CONNECTED);
    JoinEnd end = play_room(c, address, reconnect_s);
    terminal_watch_fd(-1);
    show_state(LINK_CLOSED, JOIN_END[end].title);
    console_backend->stop();
    std::fprintf(stderr, "keppu: the room is closed: %s\n", JOIN_END[end].line);
    if (end == END_TLS_REFUSED) std::fprintf(stderr, "keppu: %s\n", c->tls_refused.c_str());
    return JOIN_END[end].status;
}
