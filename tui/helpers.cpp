/*
 * Index wrapping, text building and a malloc wrapper that can be told to fail. concat3 and
 * compose_message allocate through allocate_memory, whose two counters fail_allocation_after sets,
 * so a planned failure reaches their error path too.
 */
#include "tui/helpers.h"

#include <cstdlib>
#include <cstring>

#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

// Allocations left before the ones that are made to fail; -1 when off.
int allocations_until_failure = -1;
int failures_left = 0;

}  // namespace

int wrap_step(int& v, int delta, int n) {
    if (n <= 0) return v;
    int r = (v - 1 + delta) % n;
    // The remainder keeps the dividend's sign: v = 1, delta = -1, n = 4 gives -1, lifted to 3, so
    // v becomes 4.
    if (r < 0) r += n;
    v = r + 1;
    return v;
}

int wrap_step(int16_t& v, int delta, int n) {
    int wide = v;
    wrap_step(wide, delta, n);
    v = static_cast<int16_t>(wide);
    return wide;
}

void replace_char(char* text, char from, char to) {
    if (!text) return;
    for (char* p = text; *p; ++p)
        if (*p == from) *p = to;
}

void* allocate_memory(std::size_t size) {
    if (allocations_until_failure == 0) {
        // The last planned failure turns the hook off: with failures = 2 the first call leaves 1,
        // the second leaves 0 and sets -1.
        if (--failures_left <= 0) allocations_until_failure = -1;
        return nullptr;
    }
    if (allocations_until_failure > 0) --allocations_until_failure;
    // malloc(0) may return null, which callers would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void fail_allocation_after(int successes, int failures) {
    allocations_until_failure = successes < 0 || failures <= 0 ? -1 : successes;
    failures_left = failures;
}

char* concat3(const char* a, const char* b, const char* c) {
    std::size_t la = a ? std::strlen(a) : 0;
    std::size_t lb = b ? std::strlen(b) : 0;
    std::size_t lc = c ? std::strlen(c) : 0;
    char* out = static_cast<char*>(allocate_memory(la + lb + lc + 1));
    if (!out) {
        show_error(tr("Muistinvaraus poskellaan."_cp));
        return nullptr;
    }
    if (la) std::memcpy(out, a, la);
    if (lb) std::memcpy(out + la, b, lb);
    if (lc) std::memcpy(out + la + lb, c, lc);
    out[la + lb + lc] = 0;
    return out;
}

char* compose_message(const char* format, const char* value) {
    // The two characters of %s are counted too, so n exceeds the need by two.
    std::size_t n = std::strlen(format) + std::strlen(value) + 1;
    char* out = static_cast<char*>(allocate_memory(n));
    if (!out) {
        show_error(tr("Muistinvaraus poskellaan."_cp));
        return nullptr;
    }
    std::snprintf(out, n, format, value);
    return out;
}

void reset_helpers() {
    allocations_until_failure = -1;
    failures_left = 0;
}
