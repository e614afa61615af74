#include "sources/data/cubrik/cubrik_load.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "app/log.h"
#include "config/dpack.h"

cubrik_load_state cubrik_loading;

void cubrik_load_stop()
{
    cubrik_load_state& l = cubrik_loading;
    // The descriptor is the load's only while one runs.
    if (l.phase != CUBRIK_LOAD_IDLE && l.fd >= 0)
        close(l.fd);
    l.fd = -1;
    l.phase = CUBRIK_LOAD_IDLE;
}

uint32_t cubrik_load_begin(const cubrik_palette* pal)
{
    const int32_t fd = dpack_open_file(CUBRIK_LOAD_NAME);
    if (fd < 0) {
        log_msg("cubrik: %s not found", CUBRIK_LOAD_NAME);
        return 0;
    }
    return cubrik_load_begin_fd(fd, pal);
}

uint32_t cubrik_load_begin_fd(int32_t fd, const cubrik_palette* pal)
{
    cubrik_load_stop();
    cubrik_load_state& l = cubrik_loading;
    const uint32_t ticket = l.ticket + 1 ? l.ticket + 1 : 1;
    l.phase = CUBRIK_LOAD_CLEARING;
    l.fd = fd;
    l.ticket = ticket;
    l.unowned_ticks = 0;
    l.refusal_logged = 0;
    l.pal = *pal;
    l.target = cubrik_line_target{&l.pal, -1, nullptr, nullptr, nullptr, 0, 0};
    l.at = l.have = 0;
    l.length = 0;
    l.lines_read = l.bytes_read = 0;
    return ticket;
}

// The line gathered so far, as a line of the file.
static void line_done(cubrik_load_state& l)
{
    l.line[l.length] = 0;
    l.length = 0;
    l.lines_read++;
    if (cubrik_grid)
        cubrik_file_line(&l.target, l.line);
}

// The end of the text: a line begun is the last one.
static int32_t text_done(cubrik_load_state& l)
{
    if (l.length > 0)
        line_done(l);
    cubrik_load_stop();
    return 0;
}

// The file's lines by the rule of the block reader (file_lines_read), a run
// of plain bytes or one special byte at a time so that a share can end
// anywhere, even inside a line: a line feed ends a line,
// carriage returns are skipped, a line ends after CUBRIK_LINE - 1
// characters, and 0x0F ends a line begun or, before any character, the
// text.
static int32_t read_lines(cubrik_load_state& l, const cubrik_load_share* share)
{
    int32_t lines = 0;
    int64_t bytes = 0;
    while (lines < share->lines && bytes < share->bytes) {
        if (l.at == l.have) {
            ssize_t n;
            do
                n = read(l.fd, l.block, sizeof l.block);
            while (n < 0 && errno == EINTR);
            l.at = l.have = 0;
            if (n <= 0)
                return text_done(l);
            l.have = (int32_t)n;
        }
        // A run of plain bytes goes into the line at once, within the
        // share and the line's room.
        const uint8_t* p = l.block + l.at;
        const int64_t room = std::min<int64_t>({l.have - l.at, share->bytes - bytes, CUBRIK_LINE - 1 - l.length});
        int64_t run = 0;
        while (run < room && p[run] != '\n' && p[run] != '\r' && p[run] != 0x0F)
            run++;
        if (run > 0) {
            memcpy(l.line + l.length, p, (size_t)run);
            l.length += (int32_t)run;
            l.at += (int32_t)run;
            bytes += run;
            l.bytes_read += run;
            if (l.length == CUBRIK_LINE - 1) {
                line_done(l);
                lines++;
            }
            continue;
        }
        const uint8_t c = l.block[l.at++];
        bytes++;
        l.bytes_read++;
        if (c == 0x0F) {
            if (l.length == 0)
                return text_done(l);
            line_done(l);
            lines++;
        } else if (c == '\n') {
            line_done(l);
            lines++;
        } else if (c != '\r') {
            l.line[l.length++] = (char)c;
            if (l.length == CUBRIK_LINE - 1) {
                line_done(l);
                lines++;
            }
        }
    }
    return 1;
}

int32_t cubrik_load_step(const cubrik_load_share* share)
{
    cubrik_load_state& l = cubrik_loading;
    switch (l.phase) {
    case CUBRIK_LOAD_CLEARING:
        if (cubrik_grid_clear_rows(share->rows))
            l.phase = CUBRIK_LOAD_READING;
        return 1;
    case CUBRIK_LOAD_READING:
        return read_lines(l, share);
    default:
        return 0;
    }
}

void cubrik_load_apply(cubrik_palette* pal, int32_t edit_index, int32_t* edit_right, int32_t* edit_left,
                       int32_t* edit_top)
{
    const cubrik_load_state& l = cubrik_loading;
    for (int32_t i = 0; i < CUBRIK_COLOURS; i++) {
        if (!(l.target.loaded >> i & 1))
            continue;
        memcpy(pal->right[i], l.pal.right[i], 3);
        memcpy(pal->left[i], l.pal.left[i], 3);
        memcpy(pal->top[i], l.pal.top[i], 3);
    }
    if (edit_index >= 0 && edit_index < CUBRIK_COLOURS && (l.target.loaded >> edit_index & 1))
        cubrik_edit_from(pal, edit_index, edit_right, edit_left, edit_top);
}
