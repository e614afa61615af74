// The line rule shared by the line readers of files, texts in memory and
// list files: carriage returns are skipped wherever they stand, a line feed
// ends the line (consumed, not stored), at most size - 1 characters are
// stored (the rest of a longer line is read as the next line), and the line
// is zero-terminated. Readers that stop at 0x0F also end a line there.
#pragma once
#include <cstdint>

// next() gives the next byte (0..255), or -1 at the end of the text.
// Returns 1 when the line was ended by a line feed or by the size limit, or
// when at least one character was stored; 0 when the text (or a 0x0F byte)
// came before any character. A buffer of fewer than 2 bytes takes no line.
template <class Next>
uint8_t line_read(Next&& next, char* line, int32_t size, bool stop_at_0f)
{
    if (!line || size < 2) {
        if (line && size == 1)
            line[0] = 0;
        return 0;
    }
    int32_t n = 0;
    while (n < size - 1) {
        int c = next();
        if (c < 0 || (stop_at_0f && c == 0x0F))
            break;
        if (c == '\r')
            continue;
        if (c == '\n') {
            line[n] = 0;
            return 1;
        }
        line[n++] = (char)c;
    }
    line[n] = 0;
    return n > 0 ? 1 : 0;
}
