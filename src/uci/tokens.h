// The words of a command line as zelvan reads them: blanks and tabs separate them, runs of either
// count as one.
#pragma once

#include <cstddef>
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
