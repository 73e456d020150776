// Who sits where in a room and who is its host: plain records and the
// rules, apart from connections, so that they are tested alone.
#pragma once

#include <cstdint>
#include <vector>

#include "console/room_protocol.h"
#include "server/room_token.h"

inline constexpr int MAX_PARTICIPANTS = 16;

struct Participant {
    uint8_t id;        // 1..255, unique in the room for its lifetime
    uint8_t seat;      // 0: watching; 1..MAX_SEATS
    bool present;      // connected now; away ones keep their seat for a rejoin
    uint64_t present_since;  // order of the current connection
    Token secret;      // gives the seat back on a rejoin
    bool seat_chosen;  // by themselves or the host, not given by the server
};

struct Seating {
    std::vector<Participant> people;
    // The game's player table: its slots and which of them humans play
    // (bit s-1 for slot s). Until the game has told, every slot is taken
    // for a human's.
    uint8_t slot_count = MAX_SEATS;
    uint8_t humans = 0x0F;
    uint8_t host = 0;  // participant id; 0 while there is none
    uint8_t next_id = 1;
    uint64_t next_order = 1;
};

// A new participant, seated in the first free human slot, host if there is none;
// nullptr when the room is full.
Participant* seat_newcomer(Seating& seating, const Token& secret);
// The away participant with this secret, present again; nullptr if none.
Participant* seat_returning(Seating& seating, const Token& secret);
// The participant has gone; the host's role passes on if it was theirs.
void mark_away(Seating& seating, uint8_t id);
// Sits down in a free human slot, or stands up (0). False when refused.
bool take_seat(Seating& seating, uint8_t id, uint8_t seat);
// The host moves someone to a human slot or to the watchers; whoever sat
// there gets the mover's old seat.
bool move_to_seat(Seating& seating, uint8_t id, uint8_t seat);
bool is_human_slot(const Seating& seating, uint8_t seat);
// The game's table has come (slots_are_well_formed holds). Whoever chose
// a slot that is no longer a human's watches from now on, and chooses a
// free one again if they like: a slot is a player's name, colour and base,
// not to be swapped for another behind their back. A seat the server gave
// moves to a free human slot instead (or to the watchers), as a newcomer's
// would. True when the table or a seat changed.
bool set_player_slots(Seating& seating, uint8_t count, uint8_t humans);
Participant* find_participant(Seating& seating, uint8_t id);
int present_count(const Seating& seating);
// The key's sender byte (room_protocol.h, KEY_FROM_HOST) for this one.
uint8_t key_sender(const Seating& seating, const Participant& who);
