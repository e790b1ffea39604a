#include "session/kept_lines.h"

#include <cstring>

KeptLines kept_lines;

bool keep_line(KeptLines& kept, const char* line) {
    const std::size_t length = std::strlen(line);
    if (kept.count >= kept_lines_most || length + 1 > kept_bytes_most - kept.bytes) return false;
    std::memcpy(kept.text + kept.bytes, line, length + 1);
    kept.length[kept.count++] = static_cast<uint32_t>(length);
    kept.bytes += length + 1;
    return true;
}

bool take_kept_line(KeptLines& kept, char* buffer, std::size_t buffer_size) {
    if (kept.count == 0 || buffer_size == 0) return false;
    const std::size_t length = kept.length[0];
    // Every kept line was read into a line buffer of the same size, so it fits; cut it all the same
    // rather than write past a smaller one.
    const std::size_t copied = length < buffer_size ? length : buffer_size - 1;
    std::memcpy(buffer, kept.text, copied);
    buffer[copied] = '\0';
    // The oldest line goes from the front; at most 1 MiB moves, and only between searches.
    std::memmove(kept.text, kept.text + length + 1, kept.bytes - (length + 1));
    std::memmove(kept.length, kept.length + 1, (kept.count - 1) * sizeof kept.length[0]);
    kept.bytes -= length + 1;
    --kept.count;
    return true;
}
