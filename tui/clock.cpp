/*
 * Takes all time from the active backend, so ticks stand still whenever its clock does.
 */
#include "tui/clock.h"

#include "tui/backend.h"
#include "tui/escape_watch.h"
#include "tui/toolkit_settings.h"

int32_t tick_count() {
    // 18.2 ticks per second, counted from the backend's start.
    return static_cast<int32_t>(console_backend->now_ms() * 182 / 10000);
}

void delay_ms(int32_t ms) {
    if (toolkit_settings.unwatched) return;
    console_backend->present();
    // Called even for 0 ms, so a kept Esc still gets its question.
    if (escape_watched()) watched_delay(ms);
    else if (ms > 0) console_backend->sleep_ms(ms);
}

int32_t time_of_day() { return console_backend->time_of_day(); }
