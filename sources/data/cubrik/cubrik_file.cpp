/*
 * Writes the cell grid and its palette as text lines and reads such lines back. A "c" line holds
 * one palette entry, an "o" line names the current object and each "i" line places one cell in it.
 * The current object lives in the line target between calls, so lines must be fed in file order.
 * Saving therefore walks the grid once per object, to put each object's cells under its own "o"
 * line. Loading either runs the stepped loader to its end or feeds a text straight through the
 * line reader.
 */
#include "sources/data/cubrik/cubrik_file.h"

#include <climits>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "config/file_ops.h"
#include "config/file_save.h"
#include "sources/data/cubrik/cubrik_load.h"

static void put_line(file_save* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void put_line(file_save* s, const char* fmt, ...)
{
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // A line that does not fit the buffer fails the save instead of being written cut short.
    if (n < 0 || n >= (int)sizeof buf)
        file_save_fail(s);
    else
        file_save_write(s, buf, (size_t)n);
}

// A size as the file holds it: truncated toward zero.
static int32_t size_int(float v)
{
    // Written as a negation so that NaN, which fails both comparisons, also gives 0; casting it or
    // a value out of range would be undefined. 2.9 becomes 2 and -2.9 becomes -2.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return 0;
    return (int32_t)v;
}

// claimed is emptied at the start and filled only after the save has ended well, so an empty name
// goes with every -1.
int32_t src_cubrik_save(const cubrik_palette* pal, char* claimed, int32_t claimed_size)
{
    if (claimed && claimed_size > 0)
        claimed[0] = 0;
    // Half a grid is not saved: the save waits for no load.
    if (cubrik_load_busy()) {
        log_msg("cubrik: %s not saved, %s still loading", CUBRIK_SAVE_NAME, CUBRIK_LOAD_NAME);
        return -1;
    }
    file_save s;
    if (file_save_begin(&s, CUBRIK_SAVE_NAME, 1, 0666) != 0) {
        log_msg("cubrik: %s not saved", CUBRIK_SAVE_NAME);
        return -1;
    }
    for (int32_t i = 0; i < CUBRIK_COLOURS; i++)
        put_line(&s, "c,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", i, pal->right[i][0], pal->right[i][1],
                 pal->right[i][2], pal->left[i][0], pal->left[i][1], pal->left[i][2], pal->top[i][0],
                 pal->top[i][1], pal->top[i][2]);
    // Starts at 1 because the reader skips cells while the object is 0. Without a grid, only the
    // palette is written.
    for (int32_t o = 1; o <= CUBRIK_OBJECTS && cubrik_grid; o++) {
        bool first = true;
        for (int32_t r = cubrik_next_row(0); r < CUBRIK_ROWS; r = cubrik_next_row(r + 1)) {
            for (int32_t x = 0; x < CUBRIK_SIDE; x++) {
                // A row number holds z above y, and x fills the low 8 bits of the cell index: row
                // 515 is z 2, y 3.
                const izo_cell& c = cubrik_grid[r << 8 | x];
                if (c.object != o)
                    continue;
                // The heading waits for the object's first cell, so an object without cells leaves
                // no lines. The reader ignores the one starting with a semicolon.
                if (first) {
                    put_line(&s, "; ---------------- obj %d\r\n", o);
                    put_line(&s, "o,%d\r\n", o);
                    first = false;
                }
                put_line(&s, "i,%d,%d,%d,%d,%d,%d,%d,%d\r\n", x, r & 255, r >> 8, size_int(c.size_x),
                         size_int(c.size_y), size_int(c.size_z), c.colour, c.id);
            }
        }
    }
    char name[FILE_PATH_MAX];
    if (file_save_end_new(&s, CUBRIK_SAVE_NAME, 1, name, sizeof name) != 0) {
        log_msg("cubrik: %s not saved", CUBRIK_SAVE_NAME);
        return -1;
    }
    if (claimed && claimed_size > 0)
        snprintf(claimed, (size_t)claimed_size, "%s", name);
    return 0;
}

void cubrik_edit_from(const cubrik_palette* pal, int32_t i, int32_t* edit_right, int32_t* edit_left,
                      int32_t* edit_top)
{
    if (i < 0 || i >= CUBRIK_COLOURS)
        return;
    const uint8_t* planes[3] = {pal->right[i], pal->left[i], pal->top[i]};
    int32_t* edits[3] = {edit_right, edit_left, edit_top};
    for (int32_t p = 0; p < 3; p++)
        for (int32_t c = 0; c < 3; c++)
            edits[p][c] = planes[p][2 - c];
}


// The fields a line may use, found in one walk over it: field n is read as
// parse_field_int reads it (its first 31 characters, as a decimal).
#define CUBRIK_FIELDS 11
struct line_fields {
    const char* start[CUBRIK_FIELDS];
    int32_t length[CUBRIK_FIELDS];
};

static void split_fields(const char* line, line_fields* f)
{
    const char* p = line;
    for (int32_t i = 0; i < CUBRIK_FIELDS; i++) {
        f->start[i] = p;
        if (!p) {
            f->length[i] = 0;
            continue;
        }
        const char* end = strchr(p, ',');
        f->length[i] = (int32_t)(end ? end - p : (ptrdiff_t)strlen(p));
        // After the last field p is null and the remaining fields get a null start. A trailing
        // comma gives an empty field instead, since p then points at the NUL.
        p = end ? end + 1 : nullptr;
    }
}

static int32_t field_int(const line_fields* f, int32_t n)
{
    char buf[32];
    // The field ends at a comma, not a NUL, so it is copied to be terminated; a field the line
    // lacks is parsed as an empty string.
    const int32_t len = f->length[n] < (int32_t)sizeof buf - 1 ? f->length[n] : (int32_t)sizeof buf - 1;
    if (f->start[n])
        memcpy(buf, f->start[n], (size_t)len);
    buf[f->start[n] ? len : 0] = 0;
    return parse_decimal(buf);
}

void cubrik_file_line(cubrik_line_target* t, const char* line)
{
    line_fields fields;
    split_fields(line, &fields);
    auto field = [&](int32_t n) { return field_int(&fields, n); };
    switch (line[0]) {
    case 'c': {
        // Entries outside the palette are left out.
        const int32_t i = field(1);
        if (i < 0 || i >= CUBRIK_COLOURS)
            return;
        uint8_t* planes[3] = {t->pal->right[i], t->pal->left[i], t->pal->top[i]};
        // The nine values follow the order src_cubrik_save writes: right, left, top. Each is cut
        // to a byte, so 256 is stored as 0.
        for (int32_t p = 0; p < 3; p++)
            for (int32_t c = 0; c < 3; c++)
                planes[p][c] = (uint8_t)field(2 + p * 3 + c);
        // Bit i records that entry i came from the file.
        t->loaded |= 1u << i;
        // The edit values are a copy of one entry, so they are refreshed when that entry changes.
        if (i == t->edit_index)
            cubrik_edit_from(t->pal, i, t->right, t->left, t->top);
        return;
    }
    case 'o':
        // Holds for the "i" lines that follow, until the next "o" line.
        t->object = field(1);
        return;
    case 'i': {
        if (t->object == 0)
            return;
        // Cells outside the grid, and colours outside the palette, are left
        // out.
        const int32_t x = field(1), y = field(2), z = field(3), colour = field(7);
        // Each coordinate has 8 bits in the cell index, so one outside 0 to 255 could not be told
        // from another cell's.
        if (x < 0 || x > 255 || y < 0 || y > 255 || z < 0 || z > 255 || colour < 0 || colour >= CUBRIK_COLOURS)
            return;
        izo_cell c{};
        c.size_x = (float)field(4);
        c.size_y = (float)field(5);
        c.size_z = (float)field(6);
        c.object = t->object;
        c.colour = colour;
        c.id = field(8);
        cubrik_cell_put(cubrik_index(x, y, z), c);
        return;
    }
    default:
        return;
    }
}

int32_t src_cubrik_load(cubrik_palette* pal, int32_t edit_index, int32_t* edit_right, int32_t* edit_left,
                        int32_t* edit_top)
{
    if (cubrik_load_begin(pal) == 0)
        return -1;
    // Limits at their largest, so the loop below does the whole load within this call.
    const cubrik_load_share all = {INT32_MAX, INT64_MAX, CUBRIK_ROWS};
    while (cubrik_load_step(&all))
        ;
    cubrik_load_apply(pal, edit_index, edit_right, edit_left, edit_top);
    return 0;
}

// The reference reading of a text: every line as the shared line rule gives
// it, read in one go.
void src_cubrik_load_text(const char* text, int32_t length, cubrik_palette* pal, int32_t edit_index,
                          int32_t* edit_right, int32_t* edit_left, int32_t* edit_top)
{
    // The object starts at 0, so cells ahead of the first "o" line are left out.
    cubrik_line_target t = {pal, edit_index, edit_right, edit_left, edit_top, 0, 0};
    // Cells the text does not mention would otherwise stay from the grid before.
    cubrik_grid_clear();
    int32_t offset = 0;
    char line[CUBRIK_LINE];
    while (file_read_line_mem(text, &length, &offset, line, CUBRIK_LINE, 0))
        if (cubrik_grid)
            cubrik_file_line(&t, line);
}
