// The voxel file: the palette and the grid as text lines ending in CR LF,
// written as "izosave.dat" (or the first free numbered name: a save never
// replaces a file) and read from "izoload.dat".
//
//   c,i,rr,rg,rb,lr,lg,lb,tr,tg,tb   palette entry i: right, left, top faces
//   ; ---------------- obj o         a comment
//   o,o                              the cells that follow are of object o
//   i,x,y,z,sx,sy,sz,colour,id       one cell
//
// The edit values of the editor are three colours, each blue, green, red.
#pragma once
#include <cstdint>

#include "sources/data/cubrik/cubrik_grid.h"

#define CUBRIK_SAVE_NAME "izosave.dat"
#define CUBRIK_LOAD_NAME "izoload.dat"

// A line of the file is at most this long less one; longer ones come in
// pieces, each read as a line of its own.
#define CUBRIK_LINE 1024

// What the lines of a load write besides the grid: palette entries (bit i
// of loaded set for each entry i read), the edit values when entry
// edit_index is read, and the object the cell lines belong to (0 at first).
struct cubrik_line_target {
    cubrik_palette* pal;
    int32_t edit_index;
    int32_t *right, *left, *top;
    int32_t object;
    uint32_t loaded;
};
// One line of the file into the grid and the target.
void cubrik_file_line(cubrik_line_target* t, const char* line);

// Writes the palette's 32 entries and the cells of objects 1..33. A failed
// save is logged and leaves no file. The name written goes to claimed (when
// given; empty on failure). 0, or -1.
int32_t src_cubrik_save(const cubrik_palette* pal, char* claimed = nullptr, int32_t claimed_size = 0);
// Clears the grid and reads the file into it and the palette, all in one
// call (the editor spreads its loads over ticks: cubrik_load.h); a colour
// line for entry edit_index also sets the edit values. Without a file
// nothing changes (logged); a load under way is replaced. 0, or -1 when
// there was no file.
int32_t src_cubrik_load(cubrik_palette* pal, int32_t edit_index, int32_t* edit_right, int32_t* edit_left,
                        int32_t* edit_top);
// The same from a text in memory (the file's content), with the shared
// line reader.
void src_cubrik_load_text(const char* text, int32_t length, cubrik_palette* pal, int32_t edit_index,
                          int32_t* edit_right, int32_t* edit_left, int32_t* edit_top);
// The edit values of palette entry i (0..31).
void cubrik_edit_from(const cubrik_palette* pal, int32_t i, int32_t* edit_right, int32_t* edit_left,
                      int32_t* edit_top);
