// Seats and the host's role in a room, apart from any connection.
#include "server/seating.h"

#include <gtest/gtest.h>

#include "console/room_backend.h"
#include "tui/keyboard.h"

namespace {

Token secret_of(uint8_t n) {
    Token t{};
    t[0] = n;
    return t;
}

TEST(SeatingTest, NewcomersTakeTheFreeSeatsInOrderAndTheFirstIsHost) {
    Seating s;
    for (uint8_t i = 1; i <= 6; ++i) ASSERT_NE(seat_newcomer(s, secret_of(i)), nullptr);
    const uint8_t seats[] = {1, 2, 3, 4, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.people[i].seat, seats[i]);
    EXPECT_EQ(s.host, 1);
    for (uint8_t i = 7; i <= MAX_PARTICIPANTS; ++i) ASSERT_NE(seat_newcomer(s, secret_of(i)), nullptr);
    EXPECT_EQ(seat_newcomer(s, secret_of(99)), nullptr);  // full
}

TEST(SeatingTest, AnAwaySeatIsKeptForTheSecretAndTheHostsRolePassesToTheLongestPresent) {
    Seating s;
    seat_newcomer(s, secret_of(1));  // id 1, host, seat 1
    seat_newcomer(s, secret_of(2));  // id 2, seat 2
    seat_newcomer(s, secret_of(3));  // id 3, seat 3
    mark_away(s, 2);
    EXPECT_EQ(seat_newcomer(s, secret_of(4))->seat, 4);  // seat 2 stays Beeta's
    EXPECT_EQ(seat_returning(s, secret_of(9)), nullptr);
    Participant* back = seat_returning(s, secret_of(2));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, 2);
    EXPECT_EQ(back->seat, 2);
    mark_away(s, 1);
    EXPECT_EQ(s.host, 3);  // present since before id 2 came back
    mark_away(s, 3);
    EXPECT_EQ(s.host, 4);
    seat_returning(s, secret_of(1));
    EXPECT_EQ(s.host, 4);  // the role stays where it went
}

TEST(SeatingTest, SeatsAreTakenOnlyWhenFreeAndTheHostMovesPeopleBySwapping) {
    Seating s;
    seat_newcomer(s, secret_of(1));
    seat_newcomer(s, secret_of(2));
    seat_newcomer(s, secret_of(3));
    EXPECT_FALSE(take_seat(s, 3, 1));
    EXPECT_FALSE(take_seat(s, 3, 5));
    EXPECT_TRUE(take_seat(s, 3, 0));
    EXPECT_TRUE(take_seat(s, 3, 4));
    EXPECT_TRUE(move_to_seat(s, 3, 1));
    EXPECT_EQ(find_participant(s, 3)->seat, 1);
    EXPECT_EQ(find_participant(s, 1)->seat, 4);
    EXPECT_FALSE(move_to_seat(s, 9, 1));
    EXPECT_EQ(key_sender(s, *find_participant(s, 1)), 4 | KEY_FROM_HOST);
    EXPECT_EQ(key_sender(s, *find_participant(s, 3)), 1);
}

TEST(SeatingTest, SeatsAreOnlyTheHumanSlotsOfTheGamesTable) {
    Seating s;
    seat_newcomer(s, secret_of(1));  // seat 1, before the game has told its table
    seat_newcomer(s, secret_of(2));  // seat 2
    // The game's table: slot 1 a computer's, 2 and 3 humans'. A seat the
    // server gave moves to a free human slot.
    EXPECT_TRUE(set_player_slots(s, 3, 0b110));
    EXPECT_EQ(find_participant(s, 1)->seat, 3);
    EXPECT_EQ(find_participant(s, 2)->seat, 2);
    EXPECT_EQ(seat_newcomer(s, secret_of(3))->seat, 0);  // no free human slot
    EXPECT_FALSE(take_seat(s, 3, 1));      // a computer's
    EXPECT_FALSE(take_seat(s, 3, 4));      // no such slot
    EXPECT_FALSE(move_to_seat(s, 3, 1));
    EXPECT_FALSE(move_to_seat(s, 3, 4));
    EXPECT_TRUE(move_to_seat(s, 3, 2));    // a human's: a swap
    EXPECT_EQ(find_participant(s, 2)->seat, 0);
    EXPECT_FALSE(set_player_slots(s, 3, 0b110));  // nothing new
    // A chosen slot that is no longer a human's leaves its participant
    // watching, even with a human slot free; a given one moves on.
    EXPECT_TRUE(set_player_slots(s, 3, 0b001));
    EXPECT_EQ(find_participant(s, 3)->seat, 0);  // moved by the host: chosen
    EXPECT_EQ(find_participant(s, 1)->seat, 1);  // given by the server
    EXPECT_TRUE(take_seat(s, 2, 0));
    EXPECT_TRUE(set_player_slots(s, 3, 0b011));
    EXPECT_TRUE(take_seat(s, 2, 2));
    EXPECT_TRUE(set_player_slots(s, 1, 0b001));  // slot 2 is gone
    EXPECT_EQ(find_participant(s, 2)->seat, 0);
    EXPECT_EQ(seat_newcomer(s, secret_of(4))->seat, 0);
}

TEST(SeatingTest, OnlyTablesOfTheSlotsThereAreAreWellFormed) {
    EXPECT_TRUE(slots_are_well_formed(0, 0));
    EXPECT_TRUE(slots_are_well_formed(4, 0x0F));
    EXPECT_TRUE(slots_are_well_formed(2, 0x02));
    EXPECT_FALSE(slots_are_well_formed(2, 0x04));
    EXPECT_FALSE(slots_are_well_formed(5, 0x01));
    EXPECT_FALSE(slots_are_well_formed(4, 0x10));
}

struct HeardCase {
    int keys_from;
    uint8_t sender;
    std::vector<uint8_t> key;
    bool heard;
};

TEST(SeatingTest, OnlyThePlayerToMoveIsHeardAndTheHostsEscAndInMenusOnlyTheHost) {
    const uint8_t host1 = 1 | KEY_FROM_HOST, host0 = KEY_FROM_HOST;
    const HeardCase cases[] = {
        {0, host1, {' '}, true},    {0, 2, {' '}, false},        {0, 0, {' '}, false},
        {1, host1, {0, 77}, true},  {1, 2, {0, 77}, false},      {2, 2, {0, 77}, true},
        {2, host1, {0, 77}, false}, {2, host1, {KEY_ESC}, true}, {2, 3, {KEY_ESC}, false},
        {2, host0, {KEY_ESC}, true}, {2, 2, {0, 240, 3, 4}, true}, {1, 2, {0, 240, 3, 4}, false},
    };
    for (const HeardCase& c : cases)
        EXPECT_EQ(room_key_heard(c.keys_from, c.sender, c.key.data(), static_cast<int>(c.key.size())), c.heard)
            << c.keys_from << " " << int(c.sender);
}

}  // namespace
