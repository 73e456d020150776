/*
 * Passes keyboard requests to console_backend, presenting the screen before reads and sleeps so
 * that the latest output shows meanwhile.
 */
#include "tui/keyboard.h"

#include "tui/backend.h"

bool key_available() { return console_backend->key_waiting(); }

int read_console_key() {
    console_backend->present();
    return console_backend->next_key_byte() & 0xFF;
}

void wait_for_key_or(int32_t ms, bool key_only) {
    if (console_backend->key_waiting()) return;
    console_backend->present();
    console_backend->wait_input(ms, key_only);
}

void heed_keys_from(int player) {
    // -1 matches no slot, so the first call reaches the backend.
    static int heeded = -1;
    if (player == heeded) return;
    heeded = player;
    console_backend->keys_from(player);
}
