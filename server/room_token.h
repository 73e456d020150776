// Random secrets: room link tokens and seat secrets, from the kernel's
// generator, and their text form in links.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/room_protocol.h"

using Token = std::array<uint8_t, TOKEN_BYTES>;

// False only when the kernel gives no randomness; nothing is made up then.
bool random_token(Token& token);
std::string token_hex(const Token& token);
// 32 hex digits, either case; false for anything else.
bool token_from_hex(const std::string& text, Token& token);
// Compares without an early exit, so the time taken tells nothing.
bool tokens_equal(const Token& a, const Token& b);
