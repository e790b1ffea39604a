// Decimal conversion shared by the Hash option and the go limits, the same on both builds:
// leading white space, an optional sign, digits up to the first non-digit (0 when there are
// none); the value saturates at the 64-bit limits and its low 32 bits are kept as a signed number.
#pragma once

#include <cstdint>

int32_t parse_decimal(const char* text);
// The same for the text from `text` up to `end` (or its zero byte, whichever comes first).
int32_t parse_decimal(const char* text, const char* end);
