// Line input for the bench built without Asyncify (bench-web-noyield): nothing ever waits and
// nothing can be read, so that its time against bench-web's is what the yielding poll costs.
#include "io/line_input.h"

bool read_line(char* buffer, std::size_t buffer_size) {
    if (buffer_size > 0) buffer[0] = '\0';
    return false;
}

bool input_waiting() { return false; }
