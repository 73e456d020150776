/*
 * Keeps a room's participants, their seats and who is host. Participants are only added, never
 * erased, so someone away keeps id, seat and secret, and still counts towards MAX_PARTICIPANTS.
 * Seat 0 means no seat and may be shared; any other seat has one holder at most. Changes of
 * presence end in settle_host.
 */
#include "server/seating.h"

namespace {

bool seat_taken(const Seating& seating, uint8_t seat) {
    for (const Participant& p : seating.people)
        if (p.seat == seat) return true;
    return false;
}

// Seats of people who are away count as taken. With no free human slot the result is 0, no seat.
uint8_t first_free_seat(const Seating& seating) {
    for (uint8_t seat = 1; seat <= MAX_SEATS; ++seat)
        if (is_human_slot(seating, seat) && !seat_taken(seating, seat)) return seat;
    return 0;
}

// The host's role goes to the longest present participant when the host
// is away (or there is none).
void settle_host(Seating& seating) {
    Participant* host = find_participant(seating, seating.host);
    if (host && host->present) return;
    Participant* longest = nullptr;
    for (Participant& p : seating.people)
        if (p.present && (!longest || p.present_since < longest->present_since)) longest = &p;
    if (longest) seating.host = longest->id;
}

}  // namespace

Participant* find_participant(Seating& seating, uint8_t id) {
    for (Participant& p : seating.people)
        if (p.id == id) return &p;
    return nullptr;
}

Participant* seat_newcomer(Seating& seating, const Token& secret) {
    // An id of 0 is never given out, since admit returns 0 for a refusal.
    if (seating.people.size() >= MAX_PARTICIPANTS || seating.next_id == 0) return nullptr;
    Participant p{seating.next_id++, first_free_seat(seating), true, seating.next_order++, secret, false};
    seating.people.push_back(p);
    settle_host(seating);
    // Valid only until the next newcomer, when the vector may move its elements.
    return &seating.people.back();
}

Participant* seat_returning(Seating& seating, const Token& secret) {
    for (Participant& p : seating.people) {
        if (!tokens_equal(p.secret, secret)) continue;
        p.present = true;
        p.present_since = seating.next_order++;
        settle_host(seating);
        return &p;
    }
    return nullptr;
}

void mark_away(Seating& seating, uint8_t id) {
    Participant* p = find_participant(seating, id);
    if (!p) return;
    p->present = false;
    settle_host(seating);
}

bool take_seat(Seating& seating, uint8_t id, uint8_t seat) {
    Participant* p = find_participant(seating, id);
    if (!p || seat > MAX_SEATS || (seat != 0 && !is_human_slot(seating, seat))) return false;
    if (seat != 0 && seat != p->seat && seat_taken(seating, seat)) return false;
    p->seat = seat;
    p->seat_chosen = true;
    return true;
}

bool move_to_seat(Seating& seating, uint8_t id, uint8_t seat) {
    Participant* p = find_participant(seating, id);
    if (!p || seat > MAX_SEATS || (seat != 0 && !is_human_slot(seating, seat))) return false;
    if (seat != 0)
        for (Participant& other : seating.people)
            if (other.seat == seat && other.id != id) {
                // The two swap: moving 1 to seat 3 sends the holder of 3 to seat 1. If the one
                // moved had no seat, the holder loses theirs.
                other.seat = p->seat;
                other.seat_chosen = true;
            }
    p->seat = seat;
    p->seat_chosen = true;
    return true;
}

int present_count(const Seating& seating) {
    int n = 0;
    for (const Participant& p : seating.people) n += p.present ? 1 : 0;
    return n;
}

uint8_t key_sender(const Seating& seating, const Participant& who) {
    return static_cast<uint8_t>(who.seat | (who.id == seating.host ? KEY_FROM_HOST : 0));
}

bool is_human_slot(const Seating& seating, uint8_t seat) {
    // Bit 0 stands for seat 1. With three slots and humans 5, binary 101, seats 1 and 3 are human.
    return seat >= 1 && seat <= seating.slot_count && (seating.humans >> (seat - 1) & 1) != 0;
}

bool set_player_slots(Seating& seating, uint8_t count, uint8_t humans) {
    if (seating.slot_count == count && seating.humans == humans) return false;
    seating.slot_count = count;
    seating.humans = humans;
    std::vector<Participant*> given;
    for (Participant& p : seating.people)
        if (p.seat != 0 && !is_human_slot(seating, p.seat)) {
            p.seat = 0;
            // Only those who never chose a seat, nor were moved to one, get another. With humans
            // going from 15 to 13 in four slots and seats 1 to 3 held, the one in seat 2 moves to
            // 4, or to 0 if the seat was chosen.
            if (!p.seat_chosen) given.push_back(&p);
        }
    for (Participant* p : given) p->seat = first_free_seat(seating);
    return true;
}
