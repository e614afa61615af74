/*
 * Keeps the voxel cells in one flat array and edits them object by object. Cell changes funnel
 * through cubrik_cell_put, which updates the row counts and the live and written bit sets along
 * with the cell; bulk clearing resets cells and index together. The object edits find their cells
 * by scanning live rows, so their cost follows the rows in use rather than the size of the grid.
 * Grid and index are shared globals without locking, and the grid must be allocated before a cell
 * is put.
 */
#include "sources/data/cubrik/cubrik_grid.h"

#include <cstdlib>
#include <cstring>

#include "app/mem.h"
#include "platform/plat_rand.h"

izo_cell* cubrik_grid;
cubrik_row cubrik_rows[CUBRIK_ROWS];
uint64_t cubrik_live_bits[CUBRIK_ROWS / 64];
uint64_t cubrik_written_bits[CUBRIK_ROWS / 64];
uint8_t cubrik_full_scan;

static void index_reset()
{
    memset(cubrik_rows, 0, sizeof cubrik_rows);
    memset(cubrik_live_bits, 0, sizeof cubrik_live_bits);
    memset(cubrik_written_bits, 0, sizeof cubrik_written_bits);
}

// Finds the first set bit at or after r, or CUBRIK_ROWS when there is none; r must not be
// negative.
static int32_t next_bit(const uint64_t* bits, int32_t r)
{
    while (r < CUBRIK_ROWS) {
        const uint64_t w = bits[r >> 6] >> (r & 63);
        // The shift has dropped the bits below r, so the trailing zeros count from r itself. A
        // zero word must not reach __builtin_ctzll, whose result is then undefined.
        if (w)
            return r + __builtin_ctzll(w);
        // Jumps to the start of the next word: from r = 70, 70 | 63 is 127, so the search goes on
        // at 128.
        r = (r | 63) + 1;
    }
    return CUBRIK_ROWS;
}

int32_t cubrik_next_row(int32_t r)
{
    if (r < 0)
        r = 0;
    return cubrik_full_scan ? (r < CUBRIK_ROWS ? r : CUBRIK_ROWS) : next_bit(cubrik_live_bits, r);
}

// A cell takes 32 bytes, so a row is 8 KiB and the whole grid 512 MiB.
#define ROW_BYTES ((size_t)CUBRIK_SIDE * sizeof(izo_cell))
#define GRID_BYTES ((size_t)CUBRIK_CELLS * sizeof(izo_cell))

int32_t cubrik_grid_alloc()
{
    if (cubrik_grid)
        return 1;
    // A new mapping is all zeros, so the index has to start out empty to agree with it.
    index_reset();
    void* p = nullptr;
    if (!mem_map_untouched(&p, GRID_BYTES, 1))
        return 0;
    cubrik_grid = (izo_cell*)p;
    return 1;
}

void cubrik_grid_free()
{
    mem_unmap(cubrik_grid, GRID_BYTES);
    cubrik_grid = nullptr;
    index_reset();
}

void cubrik_grid_clear()
{
    cubrik_grid_clear_rows(CUBRIK_ROWS);
}

// Goes by the written bits, not the live ones: a row whose cells were all emptied still holds
// their old sizes and colours, and those must be zeroed too.
int32_t cubrik_grid_clear_rows(int32_t max_rows)
{
    if (!cubrik_grid)
        return 1;
    int32_t r = next_bit(cubrik_written_bits, 0);
    for (int32_t n = 0; n < max_rows && r < CUBRIK_ROWS; n++, r = next_bit(cubrik_written_bits, r + 1)) {
        memset(cubrik_grid + ((size_t)r << 8), 0, ROW_BYTES);
        // Count and bits are reset with the row, so the index stays true between two partial
        // clears and the next call resumes at the first row still marked.
        cubrik_rows[r] = cubrik_row{};
        const uint64_t bit = 1ull << (r & 63);
        cubrik_written_bits[r >> 6] &= ~bit;
        cubrik_live_bits[r >> 6] &= ~bit;
    }
    if (r < CUBRIK_ROWS)
        return 0;
    index_reset();
    return 1;
}

// k must lie in 0..CUBRIK_CELLS - 1 and the grid must exist; neither is checked here.
void cubrik_cell_put(int32_t k, const izo_cell& cell)
{
    cubrik_row& row = cubrik_rows[k >> 8];
    izo_cell& c = cubrik_grid[k];
    // Takes off the old cell and adds the new one, so replacing an occupied cell by another leaves
    // the count as it was. This has to come before the assignment at the end, which overwrites the
    // old object.
    row.occupied = (uint16_t)(row.occupied - (c.object != 0) + (cell.object != 0));
    row.written = 1;
    const int32_t r = k >> 8;
    const uint64_t bit = 1ull << (r & 63);
    cubrik_written_bits[r >> 6] |= bit;
    if (row.occupied)
        cubrik_live_bits[r >> 6] |= bit;
    else
        cubrik_live_bits[r >> 6] &= ~bit;
    c = cell;
}

// The other fields stay as they are, even when object is 0.
void cubrik_cell_set_object(int32_t k, int32_t object)
{
    izo_cell cell = cubrik_grid[k];
    cell.object = object;
    cubrik_cell_put(k, cell);
}

int32_t src_cubrik_seed_grid()
{
    if (!cubrik_grid_alloc())
        return 0;
    cubrik_grid_clear();
    crt_srand(4919);
    for (int32_t i = 0; i < 200; i++) {
        // These two results are dropped, but the draws still advance the generator; removing them
        // would change the places of the slabs.
        crt_rand();
        crt_rand();
        const int32_t x = crt_rand() % CUBRIK_SIDE;
        const int32_t y = crt_rand() % CUBRIK_SIDE;
        const int32_t k = cubrik_index(x, y, 0);
        // A place drawn a second time keeps its one slab, and no other is drawn in its stead.
        if (cubrik_grid[k].object == 1)
            continue;
        izo_cell c = cubrik_grid[k];
        c.object = 1;
        c.size_x = 27;
        c.size_y = 20;
        c.size_z = 1;
        cubrik_cell_put(k, c);
    }
    return 1;
}

// Calls fn(k) for every cell of the object, in index order, skipping the
// rows the index shows empty. A row is looked at when the scan reaches it,
// so cells that fn wrote ahead of the scan are met.
template <class Fn>
static void each_cell_of(int32_t object, Fn&& fn)
{
    if (!cubrik_grid || object == 0)
        return;
    // The next row is looked up only after fn has run, so fn may empty the current row without
    // upsetting the scan.
    for (int32_t r = cubrik_next_row(0); r < CUBRIK_ROWS; r = cubrik_next_row(r + 1)) {
        const int32_t base = r << 8;
        for (int32_t x = 0; x < CUBRIK_SIDE; x++)
            if (cubrik_grid[base + x].object == object)
                fn(base + x);
    }
}

int32_t src_cubrik_find_nth(int32_t object, int32_t n)
{
    if (!cubrik_grid || n < 0)
        return -1;
    for (int32_t r = cubrik_next_row(0); r < CUBRIK_ROWS; r = cubrik_next_row(r + 1)) {
        const int32_t base = r << 8;
        // n goes down only on a matching cell, because && skips the decrement otherwise.
        for (int32_t x = 0; x < CUBRIK_SIDE; x++)
            if (cubrik_grid[base + x].object == object && n-- == 0)
                return base + x;
    }
    return -1;
}

int32_t src_cubrik_walk(int32_t object, int32_t x, int32_t y, int32_t z, int32_t step_a, int32_t step_b,
                        int32_t step_z, int32_t* count)
{
    // Without a step the walk would stand on one cell.
    if (!cubrik_grid || !count || (step_a == 0 && step_b == 0 && step_z == 0))
        return -1;
    // The 64-bit positions let a large step be added without overflow before the range check.
    int64_t left = *count < 1 ? 1 : *count;
    int64_t px = x, py = y, pz = z;
    for (int32_t taken = 1;; taken++) {
        if (step_b != 0) {
            // Odd rows stand half a cell off, so x changes on every second row for unit steps.
            // With step_b = 1, (5, 4) goes to (4, 5) and then (4, 6); step_b = -1 from (4, 5)
            // leads back to (5, 4). The start cell itself is not tested.
            py += step_b;
            if (step_b > 0 && (py & 1))
                px -= 1;
            if (step_b < 0 && !(py & 1))
                px += 1;
        } else if (step_a != 0) {
            py += step_a;
            if (step_a > 0 && !(py & 1))
                px += 1;
            if (step_a < 0 && (py & 1))
                px -= 1;
        } else {
            pz += step_z;
        }
        if (px < 0 || px > 255 || py < 0 || py > 255 || pz < 0 || pz > 255)
            return -1;
        const int32_t k = cubrik_index((int32_t)px, (int32_t)py, (int32_t)pz);
        if (cubrik_grid[k].object == object) {
            *count = taken;
            return k;
        }
        // On failure *count keeps the value the caller gave.
        if (--left <= 0)
            return -1;
    }
}

void src_cubrik_object_recolour(int32_t object, int32_t colour)
{
    each_cell_of(object, [&](int32_t k) {
        izo_cell c = cubrik_grid[k];
        c.colour = colour;
        cubrik_cell_put(k, c);
    });
}

void src_cubrik_object_reshade(int32_t object, int32_t shade)
{
    each_cell_of(object, [&](int32_t k) {
        izo_cell c = cubrik_grid[k];
        c.shade = shade;
        cubrik_cell_put(k, c);
    });
}

void src_cubrik_object_merge(int32_t source, int32_t target)
{
    each_cell_of(source, [&](int32_t k) { cubrik_cell_set_object(k, target); });
}

void src_cubrik_object_delete(int32_t object)
{
    each_cell_of(object, [&](int32_t k) { cubrik_cell_set_object(k, 0); });
}

// The linear offset of a direction, distance cells away.
static int64_t dir_offset(int32_t dir, int64_t d)
{
    switch (dir) {
    case CUBRIK_X_MINUS: return -d;
    case CUBRIK_X_PLUS: return d;
    case CUBRIK_Y_MINUS: return -256 * d;
    case CUBRIK_Y_PLUS: return 256 * d;
    // The product needs 64 bits: 65536 times a distance of 32768 is already 2^31.
    case CUBRIK_Z_MINUS: return -65536 * d;
    case CUBRIK_Z_PLUS: return 65536 * d;
    default: return 0;
    }
}

void src_cubrik_object_copy(int32_t source, int32_t target, int32_t dir, int32_t distance)
{
    if (dir < 0 || dir > CUBRIK_Z_PLUS)
        return;
    // Destinations past either end of the grid come round from the other.
    const int64_t offset = dir_offset(dir, distance) % CUBRIK_CELLS;
    each_cell_of(source, [&](int32_t k) {
        // The offset is smaller than the grid either way, so one correction is enough. The index
        // is linear, so a copy one cell along x from (255, 0, 0) lands on (0, 1, 0), in the next
        // row.
        int64_t dst = k + offset;
        if (dst >= CUBRIK_CELLS)
            dst -= CUBRIK_CELLS;
        if (dst < 0)
            dst += CUBRIK_CELLS;
        izo_cell c = cubrik_grid[k];
        c.object = target;
        cubrik_cell_put((int32_t)dst, c);
    });
}

// Whatever stood at the destination is overwritten. The two indices must differ, or the cell would
// be emptied by its own move.
static void move_cell(int32_t object, int32_t from, int32_t to)
{
    if (cubrik_grid[from].object != object)
        return;
    cubrik_cell_put(to, cubrik_grid[from]);
    cubrik_cell_set_object(from, 0);
}

// Cells closer to the edge than step have nowhere to go and are not moved, though an arriving cell
// can replace them.
void src_cubrik_object_move(int32_t object, int32_t dir, int32_t step)
{
    if (!cubrik_grid || object == 0 || step < 1 || step > 255)
        return;
    const int32_t k = step;
    // Along x each row on its own; along y and z the rows are visited in the
    // order of the move below.
    const bool along_x = dir == CUBRIK_X_MINUS || dir == CUBRIK_X_PLUS;
    // Starts at the side the cells move towards, so a moved cell lands where the loop has already
    // been and is not moved twice. With a step of 1 to the left, 1 goes to 0 before 2 goes to 1.
    for (int32_t r = cubrik_next_row(0); along_x && r < CUBRIK_ROWS; r = cubrik_next_row(r + 1)) {
        const int32_t base = r << 8;
        if (dir == CUBRIK_X_MINUS)
            for (int32_t x = k; x < CUBRIK_SIDE; x++)
                move_cell(object, base + x, base + x - k);
        else
            for (int32_t x = CUBRIK_SIDE - 1 - k; x >= 0; x--)
                move_cell(object, base + x, base + x + k);
    }
    // One row at (z, y) moved whole to (z, y') or (z', y).
    auto move_row = [&](int32_t from_row, int32_t to_row) {
        // Liveness is tested when the row's turn comes; an empty source row has nothing to move.
        if (!cubrik_row_live(from_row))
            return;
        for (int32_t x = 0; x < CUBRIK_SIDE; x++)
            move_cell(object, from_row << 8 | x, to_row << 8 | x);
    };
    // The moving axis runs from its destination end, as along x: upwards for the minus directions,
    // downwards for the plus ones. The order of the other axis does not matter.
    switch (dir) {
    case CUBRIK_Y_MINUS:
        for (int32_t z = 0; z < CUBRIK_SIDE; z++)
            for (int32_t y = k; y < CUBRIK_SIDE; y++)
                move_row(z << 8 | y, z << 8 | (y - k));
        break;
    case CUBRIK_Y_PLUS:
        for (int32_t z = 0; z < CUBRIK_SIDE; z++)
            for (int32_t y = CUBRIK_SIDE - 1 - k; y >= 0; y--)
                move_row(z << 8 | y, z << 8 | (y + k));
        break;
    case CUBRIK_Z_MINUS:
        for (int32_t z = k; z < CUBRIK_SIDE; z++)
            for (int32_t y = 0; y < CUBRIK_SIDE; y++)
                move_row(z << 8 | y, (z - k) << 8 | y);
        break;
    case CUBRIK_Z_PLUS:
        for (int32_t z = CUBRIK_SIDE - 1 - k; z >= 0; z--)
            for (int32_t y = 0; y < CUBRIK_SIDE; y++)
                move_row(z << 8 | y, (z + k) << 8 | y);
        break;
    default:
        break;
    }
}
