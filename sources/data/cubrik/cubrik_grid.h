// The voxel editor's grid: 256 x 256 x 256 cells, one box each, shared by
// every slot that runs the editor and kept until the process ends. A cell's
// index is x | y << 8 | z << 16 (x fastest); index order is z, then y, then
// x. A cell is occupied while its object is not 0; emptying a cell only sets
// its object to 0.
//
// Every write goes through cubrik_cell_put or cubrik_cell_set_object, which
// keep the row index: per row (z, y) the count of occupied cells and whether
// anything was ever written there. Scans, the save, the load's clear and the
// render skip the rows the index shows empty.
#pragma once
#include <cstdint>

#define CUBRIK_SIDE 256
#define CUBRIK_CELLS (1 << 24)
#define CUBRIK_ROWS (1 << 16)
#define CUBRIK_OBJECTS 33
#define CUBRIK_COLOURS 32
// The renderer's working palette entry, rewritten for every drawn cell.
#define CUBRIK_WORK_COLOUR 32
#define CUBRIK_ENTRIES 33

struct izo_cell {
    uint32_t reserved;
    float size_x;   // extent along the right-face axis, grid units
    float size_y;   // along the left-face axis
    float size_z;   // height
    int32_t colour;   // palette entry 0..31
    int32_t object;   // 0: empty
    int32_t shade;    // shading style
    int32_t id;       // the user's tag
};

// Three planes of face colours (red, green, blue): right, left, top.
struct cubrik_palette {
    uint8_t right[CUBRIK_ENTRIES][3];
    uint8_t left[CUBRIK_ENTRIES][3];
    uint8_t top[CUBRIK_ENTRIES][3];
};

enum cubrik_dir : uint8_t {
    CUBRIK_X_MINUS = 0,
    CUBRIK_X_PLUS = 1,
    CUBRIK_Y_MINUS = 2,
    CUBRIK_Y_PLUS = 3,
    CUBRIK_Z_MINUS = 4,
    CUBRIK_Z_PLUS = 5,
};

struct cubrik_row {
    uint16_t occupied;
    uint8_t written;
};

// Null until the grid is allocated (or when that failed).
extern izo_cell* cubrik_grid;
extern cubrik_row cubrik_rows[CUBRIK_ROWS];
// Bit r: row r holds an occupied cell; was ever written.
extern uint64_t cubrik_live_bits[CUBRIK_ROWS / 64];
extern uint64_t cubrik_written_bits[CUBRIK_ROWS / 64];
// Test seam: scans visit every row, as if the index showed none empty.
extern uint8_t cubrik_full_scan;

inline int32_t cubrik_index(int32_t x, int32_t y, int32_t z)
{
    return x | y << 8 | z << 16;
}

// Allocates the grid zero-filled on first use, mapped from the kernel (its
// pages take memory as they are written); 0 when there is no grid.
int32_t cubrik_grid_alloc();
// Frees the grid (tests only: the source never frees it).
void cubrik_grid_free();
// Empties the grid through the index (every written row to zeros).
void cubrik_grid_clear();
// Empties at most max_rows written rows, lowest first: 1 when none is left
// (the index is then all zeros), 0 while some wait.
int32_t cubrik_grid_clear_rows(int32_t max_rows);
// Whether a scan visits row r (z << 8 | y).
inline bool cubrik_row_live(int32_t r)
{
    return cubrik_full_scan || cubrik_rows[r].occupied != 0;
}
// The first row from r on that a scan visits, or CUBRIK_ROWS: found in a
// bit set of the rows holding occupied cells, 64 rows a word.
int32_t cubrik_next_row(int32_t r);
// Whether a scan visits any row of level z (0..255).
inline bool cubrik_level_live(int32_t z)
{
    const uint64_t* w = cubrik_live_bits + (z << 2);
    return cubrik_full_scan || (w[0] | w[1] | w[2] | w[3]) != 0;
}

void cubrik_cell_put(int32_t k, const izo_cell& cell);
void cubrik_cell_set_object(int32_t k, int32_t object);

// Allocates the grid and seeds it: 200 flat slabs of object 1 on level 0 at
// places drawn from the generator seeded with 4919. A grid that existed is
// cleared first. 0 when there is no grid.
int32_t src_cubrik_seed_grid();
// The index of the n-th cell (from 0) of an object in index order, or -1.
int32_t src_cubrik_find_nth(int32_t object, int32_t n);
// Steps from (x, y, z) through the staggered grid, one axis a step (the
// first non-zero of step_b, step_a, step_z), and returns the index of the
// first cell of the object met, storing the steps taken in *count; -1 when
// the walk leaves the grid or uses up its *count steps (at least 1).
int32_t src_cubrik_walk(int32_t object, int32_t x, int32_t y, int32_t z, int32_t step_a, int32_t step_b,
                        int32_t step_z, int32_t* count);
void src_cubrik_object_recolour(int32_t object, int32_t colour);
void src_cubrik_object_reshade(int32_t object, int32_t shade);
// Copies the cells of one object, tagged with the target id, distance cells
// away along a direction of the linear index (wrapping at both ends).
void src_cubrik_object_copy(int32_t source, int32_t target, int32_t dir, int32_t distance);
void src_cubrik_object_merge(int32_t source, int32_t target);
void src_cubrik_object_delete(int32_t object);
// Moves the cells of an object step cells along a direction, never into
// another row or level.
void src_cubrik_object_move(int32_t object, int32_t dir, int32_t step);
