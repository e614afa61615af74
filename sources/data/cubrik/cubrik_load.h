// The voxel load spread over engine ticks. A file of millions of cells is
// too much for one frame, so a load is a process-wide record (there is one
// grid): begun with the file open, it first empties the grid's written rows
// and then reads the file's lines, each tick doing no more than its share
// and keeping the file, the block read and the line in progress for the
// next. While it runs the grid shows the rows not yet emptied, then the
// cells read so far. The palette entries read are kept in the load's own
// palette and handed over at the end (cubrik_load_apply), so the finished
// load leaves exactly what reading the whole file in one go leaves.
#pragma once
#include <cstdint>

#include "config/file_ops.h"
#include "sources/data/cubrik/cubrik_file.h"

// What one tick may do: lines handled, bytes of the file taken (line ends
// and carriage returns included) and grid rows emptied.
struct cubrik_load_share {
    int32_t lines;
    int64_t bytes;
    int32_t rows;
};
// The editor's share a tick: about 2 ms at 1920 x 1080 for the slowest
// lines (bench/worst_cases/voxel.cpp).
#define CUBRIK_TICK_LINES 8192
#define CUBRIK_TICK_BYTES (192 * 1024)
#define CUBRIK_TICK_ROWS 256

enum { CUBRIK_LOAD_IDLE = 0, CUBRIK_LOAD_CLEARING = 1, CUBRIK_LOAD_READING = 2 };

struct cubrik_load_state {
    uint8_t phase;
    int32_t fd;
    uint32_t ticket;   // of the load under way; each load takes the next (never 0)
    int32_t unowned_ticks;   // ticks of other instances since its owner's last
    uint8_t refusal_logged;
    cubrik_palette pal;   // entries read so far (bits in target.loaded)
    cubrik_line_target target;
    uint8_t block[FILE_LINES_BLOCK];
    int32_t at, have;
    char line[CUBRIK_LINE];
    int32_t length;
    // Totals of the load under way.
    int64_t lines_read, bytes_read;
};

extern cubrik_load_state cubrik_loading;

// Opens "izoload.dat" and begins a load from pal's entries; one under way
// is stopped first. Its ticket, or 0 when there is no file (logged; one
// under way then goes on).
uint32_t cubrik_load_begin(const cubrik_palette* pal);
// The same from a descriptor open for reading, which the load now owns.
uint32_t cubrik_load_begin_fd(int32_t fd, const cubrik_palette* pal);
// Does at most one share of the load: 1 while more is to do, 0 once the
// file is read (and closed) or when no load is under way.
int32_t cubrik_load_step(const cubrik_load_share* share);
// Stops the load under way: the file is closed, the grid keeps what was
// read.
void cubrik_load_stop();
inline bool cubrik_load_busy()
{
    return cubrik_loading.phase != CUBRIK_LOAD_IDLE;
}
// The entries the finished load read go into pal; the edit values are set
// from entry edit_index when it was among them.
void cubrik_load_apply(cubrik_palette* pal, int32_t edit_index, int32_t* edit_right, int32_t* edit_left,
                       int32_t* edit_top);
