// A scripted participant of a room driven by lines on standard input, for
// tests written in other languages (the browser tests):
//   connect PORT        the server on 127.0.0.1
//   create FILE         a room with FILE's bytes as its start map; prints "link HEX"
//   join HEX            takes part in the room of that token
//   key B [B B B]       sends one key's bytes (decimal)
//   screen              prints the room's screen as keppu_headless --colours
//                       does (25 rows, their foregrounds, their backgrounds), then "."
//   seats               prints "seats KEYS_FROM ID:SEAT:FLAGS..." (this one's id first)
// Each command answers with one line at least; "error ..." when it failed.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "server/room_client.h"

namespace {

// What has come meanwhile, without waiting for more.
void take_waiting(RoomClient& c) {
    c.io.restart();
    c.io.poll();
}

void print_screen(const RoomClient& c) {
    std::cout << room_screen_text(c.screen);
    for (int part = 0; part < 2; ++part)
        for (int y = 0; y < SCREEN_ROWS; ++y) {
            std::string row;
            for (int x = 0; x < c.screen.columns; ++x) {
                int a = c.screen.cells[y][x].attribute;
                row += "0123456789abcdef"[part == 0 ? a & 15 : (a >> 4) & 7];
            }
            std::cout << row << "\n";
        }
    std::cout << ".\n";
}

void print_seats(const RoomClient& c) {
    std::cout << "seats " << c.keys_from << " " << int(c.id);
    for (const SeatEntry& s : c.seats) std::cout << " " << int(s.id) << ":" << int(s.seat) << ":" << int(s.flags);
    std::cout << "\n";
}

bool command(RoomClient& c, const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "connect") {
        int port = 0;
        in >> port;
        std::cout << (client_connect(c, "127.0.0.1", port) ? "ok" : "error no connection") << "\n";
    } else if (word == "create") {
        std::string path;
        in >> path;
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        if (client_create(c, bytes.str())) std::cout << "link " << token_hex(c.token) << "\n";
        else std::cout << "error no room\n";
    } else if (word == "join") {
        std::string hex;
        Token token;
        in >> hex;
        bool ok = token_from_hex(hex, token) && client_join(c, token, nullptr);
        std::cout << (ok ? "ok" : "error not joined") << "\n";
    } else if (word == "key") {
        std::string m(1, static_cast<char>(MSG_KEY));
        for (int b; in >> b;) m.push_back(static_cast<char>(b));
        client_send(c, m);
        std::cout << (c.closed ? "error closed" : "ok") << "\n";
    } else if (word == "screen") {
        take_waiting(c);
        print_screen(c);
    } else if (word == "seats") {
        take_waiting(c);
        print_seats(c);
    } else if (word == "quit") {
        return false;
    } else {
        std::cout << "error unknown command\n";
    }
    std::cout.flush();
    return true;
}

}  // namespace

int main() {
    RoomClient client;
    for (std::string line; std::getline(std::cin, line);)
        if (!command(client, line)) break;
    if (!client.closed) client_close(client);
    return 0;
}
