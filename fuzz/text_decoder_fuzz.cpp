// Arbitrary bytes through the UTF-8 decoder: every step takes at least one
// byte and no more than there are, a character is exactly the bytes its
// encoding gives, and whatever is not a character is one invalid byte or a
// cut-off start at the very end.
#include <cstdint>
#include <string>
#include <string_view>

#include "tui/utf8.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t characters = 0;
    for (size_t at = 0; at < size;) {
        Utf8Step step = utf8_next(data + at, size - at);
        check(step.length >= 1 && step.length <= size - at);
        switch (step.status) {
        case UTF8_CHARACTER: {
            check(step.character <= 0x10FFFF && (step.character < 0xD800 || step.character > 0xDFFF));
            std::string encoded;
            append_utf8(encoded, step.character);
            check(encoded == std::string(reinterpret_cast<const char*>(data + at), step.length));
            break;
        }
        case UTF8_CUT:
            check(at + step.length == size && step.length < 4);
            break;
        case UTF8_INVALID:
            check(step.length == 1);
            break;
        }
        ++characters;
        at += step.length;
    }
    // Widening gives one character for each step.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(utf8_widen(text).size() == characters);
    return 0;
}
