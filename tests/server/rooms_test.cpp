// A real server with rooms and scripted participants: who is heard, the
// screens they all see against the headless console's run of the same keys,
// seats that follow the player table and are kept over a drop, the host's
// role passing, a room that fails, hangs or is left alone, the bounds of a
// room's folder, a killed server's folder removed by the next, and messages
// refused with nothing changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/room_protocol.h"
#include "server/room_client.h"
#include "server/room_process.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/server/room_server.h"
#include "tests/support/scratch_folder.h"
#include "tui/keyboard.h"

namespace {

const int SPACE = KEY_SPACE, ENTER = KEY_ENTER, ESC = KEY_ESC;
const int RIGHT = ext(SCAN_RIGHT), LEFT = ext(SCAN_LEFT), PASS = ext(SCAN_SHIFT_F1);
const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN);

// The screens the headless console shows, from the same start map and
// time, after each of keys: the start first, then one per key.
std::vector<std::string> headless_screens(const std::vector<int>& keys, const std::string& map = duel_of_humans_map()) {
    ScratchFolder folder;
    write_file("logo1.map", map);
    reset_program_state();
    headless::start();
    headless::fixed_time_of_day() = ROOM_TEST_TIME;
    std::vector<std::string> screens;
    auto capture = [&screens] { screens.push_back(headless::screen_text()); };
    headless::probe(capture);
    // Each key comes once the screen before it was seen, as in the room.
    for (int key : keys) {
        headless::pause(1);
        headless::key(key);
        headless::pause(1);
        headless::probe(capture);
    }
    // Then out of the program: the run out of keys gets an Esc, which
    // leads back to the menu bar and on to the question to quit.
    headless::on_exhausted([] {
        headless::pause(1);
        headless::key('q');
    });
    program_main();
    return screens;
}

bool shows(RoomClient& c, const std::string& screen) {
    return client_wait(c, [&] { return room_screen_text(c.screen) == screen; });
}

class RoomsTest : public ::testing::Test {
protected:
    explicit RoomsTest(const std::vector<std::string>& options = {}) : server(options) {}
    void SetUp() override { ASSERT_GT(server.port, 0) << server.log_text(); }

    std::unique_ptr<RoomClient> connect(const std::string& origin = "") {
        auto c = std::make_unique<RoomClient>();
        EXPECT_TRUE(client_connect(*c, "127.0.0.1", server.port, origin));
        return c;
    }

    std::unique_ptr<RoomClient> host_of_duel() {
        auto c = connect();
        EXPECT_TRUE(client_create(*c, duel_of_humans_map()));
        return c;
    }

    std::unique_ptr<RoomClient> joiner(const RoomClient& host) {
        auto c = connect();
        EXPECT_TRUE(client_join(*c, host.token, nullptr));
        return c;
    }

    RoomServer server;
};

struct Step {
    int who;   // 0 the host (Alfa's seat), 1 Beeta's seat, 2 a watcher
    int key;
    bool heard;
};

TEST_F(RoomsTest, EachPlayerIsHeardOnlyOnTheirTurnAndEveryScreenIsTheHeadlessOne) {
    const std::vector<Step> steps = {
        {1, SPACE, false}, {0, SPACE, true}, {0, SPACE, true}, {2, SPACE, false}, {0, SPACE, true},
        {0, SPACE, true},  {0, ENTER, true}, {1, ENTER, false}, {0, ENTER, true}, {0, RIGHT, true},
        {1, LEFT, false},  {2, RIGHT, false}, {0, RIGHT, true}, {0, PASS, true},  {0, RIGHT, false},
        {1, LEFT, true},   {2, LEFT, false}, {1, LEFT, true},   {0, ESC, true},
    };
    std::vector<int> heard;
    for (const Step& s : steps)
        if (s.heard) heard.push_back(s.key);
    std::vector<std::string> expected = headless_screens(heard);

    std::vector<std::unique_ptr<RoomClient>> clients;
    clients.push_back(host_of_duel());
    clients.push_back(joiner(*clients[0]));
    clients.push_back(joiner(*clients[0]));
    // The third finds no free human slot and watches; standing up changes nothing.
    client_send(*clients[2], std::string{static_cast<char>(MSG_SIT), 0});
    ASSERT_TRUE(client_wait(*clients[0], [&] {
        const SeatEntry* s = client_seat(*clients[0], clients[2]->id);
        return clients[0]->seats.size() == 3 && s && s->seat == 0;
    }));
    EXPECT_EQ(client_seat(*clients[0], clients[0]->id)->seat, 1);
    EXPECT_EQ(client_seat(*clients[0], clients[1]->id)->seat, 2);
    EXPECT_EQ(client_seat(*clients[0], clients[2]->id)->seat, 0);

    size_t at = 0;
    for (auto& c : clients) ASSERT_TRUE(shows(*c, expected[at])) << room_screen_text(c->screen);
    for (size_t i = 0; i < steps.size(); ++i) {
        client_send_script_key(*clients[steps[i].who], steps[i].key);
        if (!steps[i].heard) continue;
        ++at;
        for (auto& c : clients)
            ASSERT_TRUE(shows(*c, expected[at])) << "step " << i << ":\n" << room_screen_text(c->screen)
                                                 << "expected:\n" << expected[at];
        if (i == 13) {  // the turn has passed to Beeta
            ASSERT_TRUE(client_wait(*clients[2], [&] { return clients[2]->keys_from == 2; }));
        }
    }
    for (auto& c : clients) EXPECT_FALSE(c->bad_message);
}

TEST_F(RoomsTest, ADroppedParticipantGetsTheSeatBackAndTheHostsRolePasses) {
    auto host = host_of_duel();
    auto beeta = joiner(*host);
    auto watcher = joiner(*host);
    uint8_t beeta_id = beeta->id;
    Token secret = beeta->secret;
    client_close(*beeta);
    ASSERT_TRUE(client_wait(*host, [&] {
        const SeatEntry* s = client_seat(*host, beeta_id);
        return s && !(s->flags & SEAT_PRESENT);
    }));
    // A newcomer meanwhile does not get the seat that is kept.
    auto late = joiner(*host);
    EXPECT_EQ(client_seat(*late, late->id)->seat, 4);

    // A wrong secret is no way back in.
    Token wrong = secret;
    wrong[0] ^= 1;
    auto impostor = connect();
    client_join(*impostor, host->token, &wrong);
    EXPECT_TRUE(client_wait(*impostor, [&] { return impostor->closed; }));
    EXPECT_EQ(impostor->id, 0);

    auto back = connect();
    ASSERT_TRUE(client_join(*back, host->token, &secret));
    EXPECT_EQ(back->id, beeta_id);
    EXPECT_EQ(client_seat(*back, beeta_id)->seat, 2);

    // The host leaves: the watcher has been present longest.
    client_close(*host);
    ASSERT_TRUE(client_wait(*watcher, [&] {
        const SeatEntry* s = client_seat(*watcher, watcher->id);
        return s && (s->flags & SEAT_HOST);
    }));
    // and is now the one heard in the menus.
    std::string before = room_screen_text(watcher->screen);
    long screens = watcher->screens;
    client_send_script_key(*back, SPACE);
    client_send_script_key(*watcher, SPACE);
    ASSERT_TRUE(client_wait(*watcher, [&] { return watcher->screens > screens; }));
    EXPECT_NE(room_screen_text(watcher->screen), before);
}

TEST_F(RoomsTest, ARejoinWhileTheSeatsConnectionIsOpenTakesTheSeatAndClosesTheOldOne) {
    auto host = host_of_duel();
    auto first = joiner(*host);
    uint8_t id = first->id;
    Token secret = first->secret;
    auto second = connect();
    ASSERT_TRUE(client_join(*second, host->token, &secret));
    EXPECT_EQ(second->id, id);
    EXPECT_EQ(client_seat(*second, id)->seat, 2);
    // The old connection is told why, with the code that keeps a client from
    // coming back by itself, and the seat list has the participant once.
    ASSERT_TRUE(client_wait(*first, [&] { return first->closed; }));
    EXPECT_EQ(first->close_code, ROOM_CLOSE_REPLACED);
    EXPECT_EQ(first->ended, 0);
    ASSERT_TRUE(client_wait(*host, [&] {
        const SeatEntry* s = client_seat(*host, id);
        return s && (s->flags & SEAT_PRESENT);
    }));
    int entries = 0;
    for (const SeatEntry& s : host->seats) entries += s.id == id ? 1 : 0;
    EXPECT_EQ(entries, 1);
    // The old connection's going leaves the seat with the new one: a seat
    // list sent after it still shows it present.
    client_send(*second, std::string{static_cast<char>(MSG_SIT), 2});
    std::string sit{static_cast<char>(MSG_SIT), 0};
    client_send(*host, sit);
    ASSERT_TRUE(client_wait(*second, [&] {
        const SeatEntry* h = client_seat(*second, host->id);
        return h && h->seat == 0;
    }));
    EXPECT_TRUE(client_seat(*second, id)->flags & SEAT_PRESENT);
    EXPECT_FALSE(second->closed);
    EXPECT_NE(server.log_text().find("old connection closed for a rejoin"), std::string::npos);
}

TEST_F(RoomsTest, ARoomWhoseGameIsKilledEndsAloneAndItsParticipantsAreTold) {
    auto first = host_of_duel();
    ASSERT_EQ(server.rooms().size(), 1u);
    pid_t first_game = server.rooms()[0];
    auto second = host_of_duel();
    auto watcher = joiner(*second);
    ASSERT_EQ(server.rooms().size(), 2u);
    kill(first_game, SIGKILL);
    ASSERT_TRUE(client_wait(*first, [&] { return first->ended != 0 && first->closed; }));
    EXPECT_EQ(first->ended, ROOM_END_FAULT);

    std::string before = room_screen_text(second->screen);
    client_send_script_key(*second, SPACE);
    ASSERT_TRUE(client_wait(*watcher, [&] { return room_screen_text(watcher->screen) != before; }));
    EXPECT_TRUE(shows(*second, room_screen_text(watcher->screen)));
    EXPECT_FALSE(second->closed);
    EXPECT_NE(server.log_text().find("ended: its game process failed"), std::string::npos) << server.log_text();
}

std::string seat_message(uint8_t id, uint8_t seat) {
    return std::string{static_cast<char>(MSG_SEAT), static_cast<char>(id), static_cast<char>(seat)};
}

// Through the start-up messages to the menu bar, each key once the screen
// before it is there, as the start-up drops keys typed ahead.
void to_the_menu_bar(RoomClient& host, const std::string& map = duel_of_humans_map()) {
    std::vector<std::string> expected = headless_screens({SPACE, SPACE, SPACE, SPACE}, map);
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(shows(host, expected[i])) << room_screen_text(host.screen);
        if (i + 1 < expected.size()) client_send_script_key(host, SPACE);
    }
}

bool seated(RoomClient& c, const std::vector<std::pair<uint8_t, uint8_t>>& seats) {
    return client_wait(c, [&] {
        for (auto [id, seat] : seats) {
            const SeatEntry* s = client_seat(c, id);
            if (!s || s->seat != seat) return false;
        }
        return true;
    });
}

TEST_F(RoomsTest, SeatsAreTheHumanSlotsOfThePlayerTableAsTheGameChangesIt) {
    auto host = host_of_duel();
    auto beeta = joiner(*host);
    auto third = joiner(*host);
    // Through the start-up messages to the menu bar, with the start map's
    // table: the duel has two human slots, and the third watches.
    to_the_menu_bar(*host);
    ASSERT_TRUE(client_wait(*host, [&] { return host->slot_count == 2 && host->human_slots == 0b11; }))
        << server.log_text();
    ASSERT_TRUE(seated(*host, {{host->id, 1}, {beeta->id, 2}, {third->id, 0}}));

    // The host moves no one to a slot the table lacks; a move to a human
    // slot swaps (had a refused one gone through, Beeta would end up there).
    client_send(*host, seat_message(third->id, 3));
    client_send(*host, seat_message(third->id, 4));
    client_send(*host, seat_message(third->id, 2));
    ASSERT_TRUE(seated(*host, {{third->id, 2}, {beeta->id, 0}}));
    client_send(*host, seat_message(beeta->id, 2));
    ASSERT_TRUE(seated(*host, {{beeta->id, 2}, {third->id, 0}}));

    // The player table ("Asetukset", "Pelaajien tiedot"): slot 2's type
    // becomes a computer's.
    const std::vector<int> to_type_of_slot_2 = {RIGHT, ENTER, ENTER, RIGHT, RIGHT, RIGHT, DOWN, ENTER};
    for (int key : to_type_of_slot_2) client_send_script_key(*host, key);
    client_send_script_key(*host, DOWN);
    client_send_script_key(*host, ENTER);
    ASSERT_TRUE(client_wait(*beeta, [&] { return beeta->human_slots == 0b01; })) << server.log_text();
    EXPECT_EQ(beeta->slot_count, 2);
    ASSERT_TRUE(seated(*beeta, {{host->id, 1}, {beeta->id, 0}, {third->id, 0}}));
    EXPECT_NE(server.log_text().find("participant " + std::to_string(beeta->id) + " moved from seat 2 to 0"),
              std::string::npos);

    // A computer's slot is no one's to take or be moved to.
    client_send(*beeta, std::string{static_cast<char>(MSG_SIT), 2});
    client_send(*host, seat_message(beeta->id, 2));
    client_send(*host, seat_message(third->id, 1));
    ASSERT_TRUE(seated(*host, {{third->id, 1}, {host->id, 0}, {beeta->id, 0}}));
    client_send(*host, seat_message(host->id, 1));
    ASSERT_TRUE(seated(*host, {{host->id, 1}, {third->id, 0}}));

    // A human's again: whoever watches stays so until they sit down.
    client_send_script_key(*host, ENTER);
    client_send_script_key(*host, UP);
    client_send_script_key(*host, ENTER);
    ASSERT_TRUE(client_wait(*beeta, [&] { return beeta->human_slots == 0b11; }));
    EXPECT_EQ(client_seat(*beeta, beeta->id)->seat, 0);
    client_send(*beeta, std::string{static_cast<char>(MSG_SIT), 2});
    ASSERT_TRUE(seated(*host, {{beeta->id, 2}}));
    for (auto* c : {host.get(), beeta.get(), third.get()}) EXPECT_FALSE(c->bad_message);
}

TEST_F(RoomsTest, NewcomersSitOnlyInTheHumanSlotsOfTheStartMap) {
    // The duel with Alfa (slot 1) played by a computer.
    std::string map = duel_of_humans_map();
    map[map.find("\" Alfa \" 0") + 9] = '3';
    auto host = connect();
    ASSERT_TRUE(client_create(*host, map));
    to_the_menu_bar(*host, map);
    // The seat the server gave the host before the game had its map moves
    // to the human slot.
    ASSERT_TRUE(client_wait(*host, [&] { return host->slot_count == 2 && host->human_slots == 0b10; }));
    ASSERT_TRUE(seated(*host, {{host->id, 2}}));
    auto second = joiner(*host);
    ASSERT_TRUE(seated(*second, {{host->id, 2}, {second->id, 0}}));
    client_send(*second, std::string{static_cast<char>(MSG_SIT), 1});
    client_send(*host, std::string{static_cast<char>(MSG_SIT), 1});
    client_send(*host, std::string{static_cast<char>(MSG_SIT), 0});
    ASSERT_TRUE(seated(*second, {{host->id, 0}, {second->id, 0}}));
    client_send(*second, std::string{static_cast<char>(MSG_SIT), 2});
    ASSERT_TRUE(seated(*host, {{second->id, 2}}));
}

struct Refusal {
    const char* what;
    std::string message;
    int repeat;
};

TEST_F(RoomsTest, BadMessagesCloseTheirConnectionAloneAndChangeNothing) {
    auto host = host_of_duel();
    std::string flood_key{static_cast<char>(MSG_KEY), static_cast<char>(SPACE)};
    std::string unknown_room(1 + TOKEN_BYTES, '\x5a');
    unknown_room[0] = static_cast<char>(MSG_JOIN);
    const Refusal refusals[] = {
        {"an unknown link", unknown_room, 1},
        {"a message of no kind", std::string("\x77\x01", 2), 1},
        {"a key that is no key", std::string("\x01\x00\xF9\x01\x01", 5), 1},
        {"a seat beyond the table", std::string("\x22\x07", 2), 1},
        {"an oversized message", std::string(MAX_MESSAGE + 1, '\x01'), 1},
        {"a flood of keys", flood_key, 500},
        {"a map asked by a watcher", std::string("\x24", 1), 1},
        {"a path for a map", std::string("\x25../../etc/passwd", 17), 1},
    };
    for (const Refusal& r : refusals) {
        std::string before = room_screen_text(host->screen);
        long screens = host->screens;
        auto bad = connect();
        if (r.message[0] != MSG_JOIN) {
            ASSERT_TRUE(client_join(*bad, host->token, nullptr)) << r.what;
        }
        for (int i = 0; i < r.repeat && !bad->closed; ++i) client_send(*bad, r.message);
        EXPECT_TRUE(client_wait(*bad, [&] { return bad->closed; })) << r.what;
        // The room has not moved: the host's next key gives the next screen.
        EXPECT_EQ(host->screens, screens) << r.what;
        EXPECT_EQ(room_screen_text(host->screen), before) << r.what;
        EXPECT_FALSE(host->closed) << r.what;
    }
    // Through the start-up messages to the menu, where the run can be left.
    std::vector<std::string> expected = headless_screens({SPACE, SPACE, SPACE, SPACE});
    ASSERT_TRUE(shows(*host, expected[0]));
    client_send_script_key(*host, SPACE);
    EXPECT_TRUE(shows(*host, expected[1])) << room_screen_text(host->screen);
}

TEST_F(RoomsTest, UpgradesFromAnotherOriginAndUnreadableMapsAreRefused) {
    RoomClient foreign;
    EXPECT_FALSE(client_connect(foreign, "127.0.0.1", server.port, "http://evil.example"));
    RoomClient same;
    EXPECT_TRUE(client_connect(same, "127.0.0.1", server.port, "http://127.0.0.1:" + std::to_string(server.port)));

    auto c = connect();
    client_create(*c, "this is no map");
    EXPECT_TRUE(client_wait(*c, [&] { return c->closed; }));
    EXPECT_EQ(c->id, 0);
    EXPECT_TRUE(server.rooms().empty());
}

TEST_F(RoomsTest, TheHostDownloadsTheRoomsMapsAndTheLogKeepsNoSecret) {
    auto host = host_of_duel();
    auto other = joiner(*host);
    client_send(*host, std::string(1, static_cast<char>(MSG_LIST_MAPS)));
    ASSERT_TRUE(client_wait(*host, [&] { return !host->maps.empty(); }));
    EXPECT_EQ(host->maps, std::vector<std::string>{"logo1.map"});
    client_send(*host, std::string(1, static_cast<char>(MSG_GET_MAP)) + "logo1.map");
    ASSERT_TRUE(client_wait(*host, [&] { return !host->map_bytes.empty(); }));
    EXPECT_EQ(host->map_name, "logo1.map");
    EXPECT_EQ(host->map_bytes, duel_of_humans_map());

    std::string log = server.log_text();
    EXPECT_NE(log.find("room 1 opened"), std::string::npos) << log;
    for (const Token* secret : {&host->token, &host->secret, &other->secret}) {
        std::string hex = token_hex(*secret);
        EXPECT_EQ(log.find(hex), std::string::npos);
        EXPECT_EQ(log.find(std::string(reinterpret_cast<const char*>(secret->data()), secret->size())), std::string::npos);
    }
}

// The site over plain HTTP: its files, and nothing outside it.
TEST_F(RoomsTest, TheSiteServesItsFilesAndNoPathOutsideIt) {
    namespace http = boost::beast::http;
    auto get = [&](const std::string& target) {
        boost::asio::io_context io;
        boost::beast::tcp_stream stream(io);
        boost::asio::ip::tcp::resolver resolver(io);
        stream.connect(resolver.resolve("127.0.0.1", std::to_string(server.port)));
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    };
    auto index = get("/");
    EXPECT_EQ(index.result(), http::status::ok);
    EXPECT_NE(index.body().find("<title>Keppu</title>"), std::string::npos);
    EXPECT_EQ(index[http::field::content_type], "text/html; charset=utf-8");
    for (const char* target : {"/../server.log", "/server.log/..", "/%2e%2e/x", "/.hidden", "/nothing.js", "//etc/passwd"}) {
        EXPECT_EQ(get(target).result(), http::status::not_found) << target;
    }
}

// A server whose rooms wait a second for someone to come back and whose
// games count as hung after three seconds of silence with keys unread
// (long enough for a busy machine's game to read its keys).
class RoomWaitsTest : public RoomsTest {
protected:
    RoomWaitsTest() : RoomsTest({"--room-idle", "1", "--room-hang", "3"}) {}

    // A key in the room of host changes every client's screen.
    void plays_on(RoomClient& host, RoomClient& watcher) {
        std::string before = room_screen_text(watcher.screen);
        client_send_script_key(host, SPACE);
        ASSERT_TRUE(client_wait(watcher, [&] { return room_screen_text(watcher.screen) != before; }));
        EXPECT_TRUE(shows(host, room_screen_text(watcher.screen)));
        EXPECT_FALSE(host.closed);
    }
};

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST_F(RoomWaitsTest, ARoomNoOneIsInClosesAfterItsWaitAndOneWithSomeonePlaysOn) {
    auto kept = host_of_duel();
    auto watcher = joiner(*kept);
    auto left = host_of_duel();
    ASSERT_EQ(server.rooms().size(), 2u);
    std::string folder = server.rooms_folder();
    ASSERT_TRUE(exists(folder + "/room-2/logo1.map"));
    client_close(*left);
    ASSERT_TRUE(server.log_says("room 2 ended: no one came back")) << server.log_text();
    EXPECT_TRUE(RoomServer::eventually([&] { return server.rooms().size() == 1; }));
    EXPECT_FALSE(exists(folder + "/room-2"));
    plays_on(*kept, *watcher);
    EXPECT_EQ(server.log_text().find("room 1 ended"), std::string::npos) << server.log_text();
}

TEST_F(RoomWaitsTest, ARoomWhoseGameHangsEndsAloneAndItsParticipantsAreTold) {
    auto hung = host_of_duel();
    ASSERT_EQ(server.rooms().size(), 1u);
    pid_t game = server.rooms()[0];
    auto other = host_of_duel();
    auto watcher = joiner(*other);
    kill(game, SIGSTOP);
    client_send_script_key(*hung, SPACE);
    ASSERT_TRUE(client_wait(*hung, [&] { return hung->ended != 0 && hung->closed; }, std::chrono::seconds(30)));
    EXPECT_EQ(hung->ended, ROOM_END_FAULT);
    EXPECT_NE(server.log_text().find("room 1 ended: its game stopped answering"), std::string::npos) << server.log_text();
    EXPECT_TRUE(RoomServer::eventually([&] { return server.rooms().size() == 1; }));
    // The other game said nothing all the while no one typed there: it has
    // not hung, and plays on.
    plays_on(*other, *watcher);
    EXPECT_EQ(server.log_text().find("room 2 ended"), std::string::npos) << server.log_text();
}

TEST_F(RoomWaitsTest, ARoomsMapsFolderIsKeptWithinItsBoundsWithItsStartMapAndOldestFiles) {
    const struct {
        int files;
        long size;
    } cases[] = {{MAX_ROOM_FILES + 6, 100}, {20, 60000}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        auto host = host_of_duel();
        ++number;
        std::string folder = server.rooms_folder() + "/room-" + std::to_string(number);
        ASSERT_TRUE(exists(folder + "/logo1.map"));
        // As the room's game would save them, one after the other.
        for (int i = 0; i < c.files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/extra%02d.map", i);
            std::ofstream(folder + name, std::ios::binary) << std::string(static_cast<size_t>(c.size), 'x');
        }
        // The fitting ones are the oldest: the start map, then in order.
        long start = static_cast<long>(duel_of_humans_map().size());
        int fit = static_cast<int>(std::min<long>(MAX_ROOM_FILES - 1, (MAX_ROOM_FOLDER - start) / c.size));
        ASSERT_LT(fit, c.files);
        ASSERT_TRUE(server.log_says("room " + std::to_string(number) + ": " + std::to_string(c.files - fit) +
                                    " files beyond its maps folder's bounds removed"))
            << server.log_text();
        for (int i = 0; i < c.files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/extra%02d.map", i);
            EXPECT_EQ(exists(folder + name), i < fit) << name;
        }
        std::ifstream in(folder + "/logo1.map", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, duel_of_humans_map());
        EXPECT_FALSE(host->closed);
    }
}

// A server killed outright leaves its rooms' folder; the next one to start
// in the same temporary folder removes it, and leaves a running one's be.
TEST(RoomsFolderTest, AServerStartingRemovesTheRoomsFolderOfOneThatWasKilled) {
    ScratchFolder tmp;
    std::string parent = tmp.path;
    RoomServer killed({}, parent), running({}, parent);
    ASSERT_GT(killed.port, 0) << killed.log_text();
    ASSERT_GT(running.port, 0) << running.log_text();
    RoomClient c;
    ASSERT_TRUE(client_connect(c, "127.0.0.1", killed.port));
    ASSERT_TRUE(client_create(c, duel_of_humans_map()));
    std::string left = killed.rooms_folder(parent), kept = running.rooms_folder(parent);
    ASSERT_TRUE(exists(left + "/room-1/logo1.map"));
    ASSERT_FALSE(kept.empty());
    kill(killed.pid, SIGKILL);
    waitpid(killed.pid, nullptr, 0);
    killed.pid = -1;
    ASSERT_TRUE(client_wait(c, [&] { return c.closed; }));
    ASSERT_TRUE(exists(left + "/room-1/logo1.map"));

    RoomServer next({}, parent);
    ASSERT_GT(next.port, 0) << next.log_text();
    EXPECT_FALSE(exists(left));
    EXPECT_TRUE(exists(kept));
    EXPECT_FALSE(next.rooms_folder(parent).empty());
    EXPECT_NE(next.log_text().find("removed the rooms' folder " + left), std::string::npos) << next.log_text();
}

}  // namespace
