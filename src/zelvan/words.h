// The words of a command line as zelvan reads them: blanks and tabs separate them, runs of either
// count as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The end of the word that starts at p: the next blank, tab or the end of the line.
inline const char* token_end(const char* p) {
    while (*p != ' ' && *p != '\t' && *p != '\0') ++p;
    return p;
}

// Whether the word from begin to end is exactly word.
inline bool token_is(const char* begin, const char* end, const char* word) {
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(end - begin) == n && std::strncmp(begin, word, n) == 0;
}

// Whether two texts are the same ignoring the case of ASCII letters (option names and values).
inline bool same_words(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// A whole decimal number from begin to end (an optional sign, digits, nothing else), saturating at
// +-10^15; false when the word is not one.
inline bool read_number(const char* begin, const char* end, int64_t& value) {
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (p == end) return false;
    int64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        if (v < 1000000000000000) v = v * 10 + (*p - '0');
    }
    value = negative ? -v : v;
    return true;
}
