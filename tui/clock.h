// Time: the 18.2 Hz tick counter, the millisecond delay and the time of day.
#pragma once

#include <cstdint>

inline constexpr double TICKS_PER_SECOND = 18.2;

int32_t tick_count();        // clock ticks since start
void delay_ms(int32_t ms);   // shows every change, then waits
int32_t time_of_day();       // calendar seconds
