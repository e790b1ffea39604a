/*
 * Builds the magnitude in 64 bits, clamps it there, then applies the sign and cuts to 32 bits;
 * without an end pointer only the zero byte bounds the text.
 */
#include "uci/decimal.h"

#include <cstdint>
#include <limits>

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int32_t parse_decimal(const char* text) { return parse_decimal(text, nullptr); }

int32_t parse_decimal(const char* text, const char* end) {
    const auto more = [&] { return text != end && *text != '\0'; };
    while (more() && is_space(*text)) ++text;
    bool negative = false;
    if (more() && (*text == '+' || *text == '-')) negative = *text++ == '-';
    // Magnitude up to 2^63, enough for both saturation limits.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; more() && *text >= '0' && *text <= '9'; ++text) {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Tested before multiplying, so the product cannot wrap; once at the limit, further digits
        // leave it there.
        magnitude = (magnitude > (limit - digit) / 10) ? limit : magnitude * 10 + digit;
    }
    const uint64_t value = negative ? ~magnitude + 1 : magnitude;
    // 4294967297 gives 1; a clamped positive gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}
