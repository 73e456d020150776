/*
 * Runs the open rooms and carries messages between each room's game process and its participants.
 * Bytes from the game are cut into frames, checked and passed on to the links; keys go the other
 * way through room.output, one write at a time. All of it shares the one list of open rooms, which
 * open_room adds to and end_room takes from. The read, write and idle callbacks hold their room by
 * shared_ptr, so it can outlive its place in the list, and they check ended before they act.
 * setup_rooms has to run before open_room, which needs the event loop.
 */
#include "server/rooms.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/room_backend.h"
#include "console/room_protocol.h"
#include "maps/map_file.h"

namespace asio = boost::asio;

namespace {

struct RoomsState {
    asio::io_context* io = nullptr;
    RoomSettings settings;
    // Open rooms only: end_room takes a room out, though a pending callback may keep the object
    // alive a little longer.
    std::vector<std::shared_ptr<Room>> rooms;
    // Counts up even when a room then fails to start, so a number, and the folder named after it,
    // is not used twice in one run.
    int next_number = 1;
    std::unique_ptr<asio::steady_timer> watch;
};

RoomsState rooms;

// The rooms are watched at least as often as a hang may last.
constexpr std::chrono::seconds MAX_WATCH_PERIOD{5};
// Keys the game has not taken yet; beyond this they are dropped, as a
// keyboard's buffer would.
constexpr size_t MAX_PENDING_KEYS = 4096;

std::shared_ptr<const std::string> shared(std::string message) {
    return std::make_shared<const std::string>(std::move(message));
}

// The links share one string, so a message is built once however many participants there are.
void send_to_all(Room& room, const std::shared_ptr<const std::string>& message) {
    for (auto& [id, link] : room.links) link->send(message);
}

// Four bytes of type, keys_from, slot count and human slots, then three for each participant: id,
// seat and flags. Three participants make 4 + 3 * 3 = 13 bytes. Those who are away are listed too,
// without SEAT_PRESENT, because they keep their seats.
std::string seats_message(const Room& room) {
    std::string out(1, static_cast<char>(MSG_SEATS));
    out.push_back(static_cast<char>(room.keys_from));
    out.push_back(static_cast<char>(room.seating.slot_count));
    out.push_back(static_cast<char>(room.seating.humans));
    for (const Participant& p : room.seating.people) {
        out.push_back(static_cast<char>(p.id));
        out.push_back(static_cast<char>(p.seat));
        out.push_back(static_cast<char>((p.id == room.seating.host ? SEAT_HOST : 0) | (p.present ? SEAT_PRESENT : 0)));
    }
    return out;
}

void send_seats(Room& room) { send_to_all(room, shared(seats_message(room))); }

// The one way a room ends, whatever the cause. Setting ended first makes a second call do nothing
// and makes leave ignore links that close as a result.
void end_room(Room& room, uint8_t reason, const char* why) {
    if (room.ended) return;
    room.ended = true;
    std::fprintf(stderr, "keppu: room %d ended: %s\n", room.number, why);
    send_to_all(room, shared(std::string{static_cast<char>(MSG_ENDED), static_cast<char>(reason)}));
    for (auto& [id, link] : room.links) link->finish("room ended", ROOM_CLOSE_NORMAL);
    room.links.clear();
    boost::system::error_code ignored;
    room.idle.cancel();
    room.pipe.close(ignored);
    end_room_process(room.process);
    remove_room_folder(room.folder);
    // The list may hold the last reference, so the room can be destroyed here; neither this
    // function nor a caller without its own shared_ptr may touch it afterwards.
    std::erase_if(rooms.rooms, [&](const std::shared_ptr<Room>& r) { return r.get() == &room; });
}

void fault(Room& room, const char* why) { end_room(room, ROOM_END_FAULT, why); }

// Compares seats by position before and after, which works because set_player_slots changes seats
// but neither adds, removes nor reorders people. Slots equal to the present ones are neither
// logged nor sent.
void take_player_slots(Room& room, uint8_t count, uint8_t humans) {
    std::vector<uint8_t> before;
    for (const Participant& p : room.seating.people) before.push_back(p.seat);
    if (!set_player_slots(room.seating, count, humans)) return;
    std::fprintf(stderr, "keppu: room %d: %d player slots, human ones:", room.number, count);
    for (int seat = 1; seat <= count; ++seat)
        if (is_human_slot(room.seating, static_cast<uint8_t>(seat))) std::fprintf(stderr, " %d", seat);
    std::fprintf(stderr, "\n");
    for (size_t i = 0; i < before.size(); ++i) {
        const Participant& p = room.seating.people[i];
        if (p.seat != before[i])
            std::fprintf(stderr, "keppu: room %d: participant %d moved from seat %d to %d\n", room.number, p.id, before[i], p.seat);
    }
    send_seats(room);
}

// A message of the game's process, checked before anyone sees it.
bool take_room_message(Room& room, const uint8_t* m, size_t size) {
    const uint8_t* payload = m + 1;
    size_t length = size - 1;
    switch (m[0]) {
    case MSG_SCREEN:
        // The server's own copy of the screen is kept up to date here, so that admit can send a
        // whole screen to someone who joins later.
        if (!apply_screen_payload(room.screen, payload, length)) return false;
        break;
    case MSG_TONE:
        if (length != 10) return false;
        break;
    case MSG_BELL:
        if (length != 0) return false;
        break;
    case MSG_KEYS_FROM:
        if (length != 1 || payload[0] > MAX_SEATS) return false;
        room.keys_from = payload[0];
        send_seats(room);
        // Returns before the forwarding below: participants learn of turns and slots from the
        // seats message, not from the game's own message.
        return true;
    case MSG_SLOTS:
        if (length != 2 || !slots_are_well_formed(payload[0], payload[1])) return false;
        take_player_slots(room, payload[0], payload[1]);
        return true;
    default: return false;
    }
    send_to_all(room, shared(std::string(reinterpret_cast<const char*>(m), size)));
    return true;
}

void read_room(const std::shared_ptr<Room>& room);

// Takes every whole frame out of the input, then asks for more. frame_length gives 0 while a frame
// is still incomplete, SIZE_MAX for one that can never be valid, and otherwise the size with its
// header.
void take_room_input(const std::shared_ptr<Room>& room) {
    size_t at = 0;
    for (;;) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(room->input.data()) + at;
        size_t length = frame_length(p, room->input.size() - at);
        if (length == SIZE_MAX) return fault(*room, "a malformed frame from its game");
        if (length == 0) break;
        if (!take_room_message(*room, p + FRAME_HEADER, length - FRAME_HEADER))
            return fault(*room, "a malformed message from its game");
        // The room may have ended while the message was handled; then no further frame is taken
        // and no new read begins.
        if (room->ended) return;
        at += length;
    }
    // Erased once after the loop, not after each frame. The start of an incomplete frame stays at
    // the front, and the next chunk is appended to it.
    room->input.erase(0, at);
    read_room(room);
}

// Waits for one chunk. take_room_input calls this again when it is done, so a single read is
// pending at a time and room->chunk is free to be reused.
void read_room(const std::shared_ptr<Room>& room) {
    room->pipe.async_read_some(asio::buffer(room->chunk), [room](boost::system::error_code ec, size_t n) {
        if (room->ended) return;
        if (ec) {
            // Asked before end_room, which ends the process as well: the answer decides whether
            // participants are told that the game was left or that it failed.
            bool by_itself = end_room_process(room->process);
            if (by_itself) return end_room(*room, ROOM_END_GAME, "the game was left");
            return fault(*room, "its game process failed");
        }
        room->last_heard = std::chrono::steady_clock::now();
        room->stuck = false;
        room->input.append(reinterpret_cast<const char*>(room->chunk), n);
        take_room_input(room);
    });
}

// Only one write may be under way on the pipe, or the bytes of two frames could mix. Keys that
// arrive meanwhile gather in room.output and go out together when the handler calls this again.
void write_room(const std::shared_ptr<Room>& room) {
    if (room->writing || room->output.empty() || room->ended) return;
    room->writing = true;
    // The handler holds the bytes too, since asio needs the buffer to live until the write is
    // complete.
    auto bytes = std::make_shared<std::string>(std::move(room->output));
    room->output.clear();
    asio::async_write(room->pipe, asio::buffer(*bytes), [room, bytes](boost::system::error_code ec, size_t) {
        room->writing = false;
        if (room->ended) return;
        if (ec) return fault(*room, "its game process stopped reading");
        write_room(room);
    });
}

// Keys sent to the game and not read by it.
int unread_bytes(const Room& room) {
    int n = 0;
    // A failed query counts as nothing unread, so it cannot by itself make a room look hung.
    if (ioctl(room.process.fd, SIOCOUTQ, &n) != 0) return 0;
    return n;
}

// A game that leaves keys unread and says nothing for hang_limit is hung.
void watch_room(Room& room) {
    if (int removed = trim_room_folder(room.folder))
        std::fprintf(stderr, "keppu: room %d: %d files beyond its maps folder's bounds removed\n", room.number, removed);
    bool waiting = unread_bytes(room) > 0 || !room.output.empty();
    auto quiet = std::chrono::steady_clock::now() - room.last_heard;
    if (!waiting) room.stuck = false;
    else if (room.stuck && quiet > rooms.settings.hang_limit) fault(room, "its game stopped answering");
    else room.stuck = true;
}

void watch_rooms() {
    // The default hang_limit of 30 seconds gives a check every 5; a limit of 2 seconds gives one
    // every 2.
    rooms.watch->expires_after(std::min(MAX_WATCH_PERIOD, rooms.settings.hang_limit));
    rooms.watch->async_wait([](boost::system::error_code ec) {
        if (ec) return;
        // A copy, because watch_room may end a room and so erase it from the list during the loop.
        // The copy also keeps that room alive until the loop is over.
        auto all = rooms.rooms;
        for (auto& room : all) watch_room(*room);
        watch_rooms();
    });
}

// Setting the expiry cancels an earlier wait, so a room has one idle wait at a time.
void wait_idle(const std::shared_ptr<Room>& room) {
    room->idle.expires_after(rooms.settings.idle_close);
    room->idle.async_wait([room](boost::system::error_code ec) {
        // The count is looked at again because cancelling cannot stop a handler that is already
        // queued: someone may have come back just as the time ran out.
        if (ec || room->ended || present_count(room->seating) > 0) return;
        end_room(*room, ROOM_END_GAME, "no one came back");
    });
}

bool write_start_map(const std::string& folder, const std::string& bytes) {
    int fd = open((folder + "/logo1.map").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as failure. The file is closed on the next line in either case, and an
    // error reported only at closing fails the call too.
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && ok;
}

bool make_room_folder(Room& room, const std::string& map_bytes) {
    room.folder = rooms.settings.folder + "/room-" + std::to_string(room.number);
    // Fails if the folder already exists, and then returns without removing anything, since that
    // folder is not this room's.
    if (mkdir(room.folder.c_str(), 0700) != 0) return false;
    if (map_bytes.empty() || write_start_map(room.folder, map_bytes)) return true;
    remove_room_folder(room.folder);
    return false;
}

// The map files of the room's folder, as the folder names them.
std::vector<std::string> room_maps(const Room& room) {
    std::vector<std::string> names;
    DIR* dir = opendir(room.folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st;
        // The name must be longer than the four characters compared, so an extension alone is no
        // map. Upper and lower case are alike.
        bool map = name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, MAP_EXTENSION) == 0;
        // The entry itself is examined, not what a link points to, so links, folders and pipes are
        // left out.
        if (map && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Names follow the type byte, each ended by a newline. One that would take the message past
// MAX_MESSAGE is skipped, while a shorter one after it may still fit. The participant must have an
// entry in room.links.
void send_map_list(Room& room, uint8_t id) {
    std::string out(1, static_cast<char>(MSG_MAPS));
    for (const std::string& name : room_maps(room))
        if (out.size() + name.size() + 1 <= MAX_MESSAGE) out += name + "\n";
    room.links[id]->send(shared(out));
}

// Only a name the folder lists is opened, and only inside the folder.
bool send_map(Room& room, uint8_t id, const std::string& name) {
    bool listed = false;
    for (const std::string& n : room_maps(room)) listed = listed || n == name;
    if (!listed) return false;
    int folder = open(room.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder can change between the listing and this call. O_NOFOLLOW refuses a link put in
    // the file's place, and O_NONBLOCK keeps a pipe put there from stopping the event loop in
    // open.
    int fd = folder < 0 ? -1 : openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (folder >= 0) close(folder);
    if (fd < 0) return false;
    // The name's length takes one byte; take_participant_message lets through at most 63
    // characters.
    std::string out{static_cast<char>(MSG_MAP), static_cast<char>(name.size())};
    out += name;
    char buffer[MAX_MESSAGE];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    // A file that fills the buffer is too long once the type, length and name are counted, so it
    // is refused, not sent cut short.
    if (n < 0 || out.size() + static_cast<size_t>(n) > MAX_MESSAGE) return false;
    out.append(buffer, static_cast<size_t>(n));
    room.links[id]->send(shared(out));
    return true;
}

// Queues a key for the game, marked with its sender's seat and host flag. A key that is not heard
// now, or for which there is no room, is dropped without telling the participant.
void send_key(Room& room, Participant& who, const uint8_t* key, size_t size) {
    uint8_t sender = key_sender(room.seating, who);
    // The game checks again when it reads the key: the turn may pass meanwhile.
    if (!room_key_heard(room.keys_from, sender, key, static_cast<int>(size))) return;
    // Checked before the key is added, so the output can pass the limit by one frame. Bytes
    // already handed to a write are not counted.
    if (room.output.size() > MAX_PENDING_KEYS) return;
    std::string payload(1, static_cast<char>(sender));
    payload.append(reinterpret_cast<const char*>(key), size);
    room.output += frame(MSG_KEY, payload);
    // write_room needs a shared_ptr for its handler, and the list is where this room's is found.
    for (auto& r : rooms.rooms)
        if (r.get() == &room) write_room(r);
}

}  // namespace

// The settings are stored before watch_rooms, which works out its first period from them.
void setup_rooms(asio::io_context& io, const RoomSettings& settings) {
    rooms.io = &io;
    rooms.settings = settings;
    rooms.watch = std::make_unique<asio::steady_timer>(io);
    watch_rooms();
}

void close_all_rooms() {
    while (!rooms.rooms.empty()) end_room(*rooms.rooms.front(), ROOM_END_FAULT, "the server stopped");
    if (rooms.watch) rooms.watch->cancel();
}

void release_rooms() {
    close_all_rooms();
    rooms.watch.reset();
    rooms.io = nullptr;
}

int room_count() { return static_cast<int>(rooms.rooms.size()); }

std::shared_ptr<Room> open_room(const std::string& map_bytes) {
    MapImage image;
    // Checked before anything is created. The parsed image is only for the verdict; the room's
    // folder gets the bytes as they came.
    if (!map_bytes.empty() && !parse_map_file(reinterpret_cast<const uint8_t*>(map_bytes.data()), map_bytes.size(), image))
        return nullptr;
    if (room_count() >= MAX_ROOMS) {
        std::fprintf(stderr, "keppu: no room opened: %d rooms are open\n", MAX_ROOMS);
        return nullptr;
    }
    auto room = std::make_shared<Room>(*rooms.io);
    room->number = rooms.next_number++;
    if (!random_token(room->token) || !make_room_folder(*room, map_bytes)) return nullptr;
    blank_room_screen(room->screen);
    // The folder must exist by now, as the process is started with it; if the start fails, it is
    // removed again.
    if (!start_room_process(room->folder, rooms.settings.fixed_time, room->process)) {
        remove_room_folder(room->folder);
        return nullptr;
    }
    room->pipe.assign(room->process.fd);
    // Without this the quiet time would be counted from the clock's zero, and a new game could
    // look long silent.
    room->last_heard = std::chrono::steady_clock::now();
    rooms.rooms.push_back(room);
    std::fprintf(stderr, "keppu: room %d opened (%s)\n", room->number, map_bytes.empty() ? "no start map" : "its own start map");
    read_room(room);
    // No one is present yet, so a room that nobody joins closes after idle_close as well.
    wait_idle(room);
    return room;
}

std::shared_ptr<Room> find_room(const Token& token) {
    std::shared_ptr<Room> found;
    // Every room is compared in full, so the time taken tells nothing of a token.
    for (auto& room : rooms.rooms)
        if (tokens_equal(room->token, token) && !room->ended) found = room;
    return found;
}

// Seats the participant first, then puts the link in place, then sends. The welcome with the
// room's token, the id and the participant's secret comes before the screen, and the seats go to
// everyone, the new link included.
uint8_t admit(Room& room, std::shared_ptr<RoomLink> link, const Token* secret) {
    Participant* p = nullptr;
    Token fresh{};
    if (secret) {
        p = seat_returning(room.seating, *secret);
    } else if (random_token(fresh)) {
        p = seat_newcomer(room.seating, fresh);
    }
    if (!p) return 0;
    uint8_t id = p->id;
    if (auto old = room.links.find(id); old != room.links.end()) {
        old->second->finish("its seat was taken by a rejoin", ROOM_CLOSE_REPLACED);
        std::fprintf(stderr, "keppu: room %d: participant %d's old connection closed for a rejoin\n", room.number, id);
    }
    // Replaces the old link under the same id. When the old connection later reports that it is
    // gone, leave sees a different pointer and does not mark the participant away.
    room.links[id] = link;
    room.idle.cancel();
    std::fprintf(stderr, "keppu: room %d: participant %d %s (seat %d%s)\n", room.number, id,
                 secret ? "came back" : "joined", p->seat, id == room.seating.host ? ", host" : "");
    std::string welcome(1, static_cast<char>(MSG_WELCOME));
    welcome.append(reinterpret_cast<const char*>(room.token.data()), room.token.size());
    welcome.push_back(static_cast<char>(id));
    welcome.append(reinterpret_cast<const char*>(p->secret.data()), p->secret.size());
    link->send(shared(welcome));
    // A newcomer has no earlier screen to build on, so a blank one is given as the starting point.
    RoomScreen blank;
    blank_room_screen(blank);
    link->send(shared(screen_message(blank, room.screen, true)));
    send_seats(room);
    return id;
}

void leave(Room& room, uint8_t id, const RoomLink* link) {
    auto it = room.links.find(id);
    if (room.ended || it == room.links.end() || it->second.get() != link) return;
    room.links.erase(it);
    // Only the link goes; the participant stays in the seating with seat and secret, and can
    // return through admit.
    mark_away(room.seating, id);
    std::fprintf(stderr, "keppu: room %d: participant %d left\n", room.number, id);
    send_seats(room);
    if (present_count(room.seating) == 0) {
        for (auto& r : rooms.rooms)
            if (r.get() == &room) wait_idle(r);
    }
}

// False is for messages that are malformed or not allowed. A proper seat request that the seating
// turns down gives true and changes nothing, and so does MSG_SEAT from someone who is not the
// host, whereas map requests from such a participant give false.
bool take_participant_message(Room& room, uint8_t id, const uint8_t* m, size_t size) {
    Participant* who = find_participant(room.seating, id);
    if (!who || size == 0) return false;
    bool host = id == room.seating.host;
    switch (m[0]) {
    case MSG_KEY:
        if (!key_is_well_formed(m + 1, size - 1)) return false;
        send_key(room, *who, m + 1, size - 1);
        return true;
    case MSG_SIT:
        if (size != 2 || m[1] > MAX_SEATS) return false;
        if (take_seat(room.seating, id, m[1])) send_seats(room);
        return true;
    case MSG_SEAT:
        if (size != 3 || m[2] > MAX_SEATS) return false;
        if (host && move_to_seat(room.seating, m[1], m[2])) send_seats(room);
        return true;
    case MSG_LIST_MAPS:
        if (size != 1 || !host) return false;
        send_map_list(room, id);
        return true;
    case MSG_GET_MAP:
        if (size < 2 || size > 64 || !host) return false;
        return send_map(room, id, std::string(reinterpret_cast<const char*>(m + 1), size - 1));
    default: return false;
    }
}
