// Small shared helpers of the whole program.
#pragma once

#include <cstddef>
#include <cstdint>

// v := ((v - 1 + delta) mod n) + 1 with the remainder in 0..n-1, so that a
// 1-based index stays in 1..n whatever the step; returns the new v.
int wrap_step(int16_t& v, int delta, int n);
int wrap_step(int& v, int delta, int n);

// Replaces every `from` in text by `to`, in place.
void replace_char(char* text, char from, char to);

// A newly allocated a + b + c; the caller frees it with free(). When memory
// runs out the failure is shown and nullptr returned: callers skip the
// message then.
char* concat3(const char* a, const char* b, const char* c);
// The same for a sentence with one %s (a name, a number) that a language
// may place anywhere: format filled in with value.
char* compose_message(const char* format, const char* value);

// malloc for every short-lived thing of the program (window areas, key
// nodes, composed texts), so that running out of memory can be tested.
// Freed with free().
void* allocate_memory(std::size_t size);
// Test hook: after `successes` more allocations succeed, the next
// `failures` ones fail. A negative `successes` switches the hook off.
void fail_allocation_after(int successes, int failures = 1);

// Back to the program-start state: the allocation hook off.
void reset_helpers();
