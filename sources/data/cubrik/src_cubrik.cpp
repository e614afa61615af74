/*
 * Keeps a voxel grid under edit by writing the brush straight into the cell at the cursor, while
 * that cell's own content waits in saved_cell. Moving the cursor runs a fixed cycle: put the saved
 * cell back, move, save the new cell, stamp. Colour, shade and id changes just stamp again, and
 * the links act on the cell or on whole objects. Panel calls work on the static cubrik_block,
 * while tick, input, render and release work on the instance taken from the context. A load
 * spreads over ticks of the instance holding its ticket, and grid edits are held back until it
 * ends.
 */
#include "sources/data/cubrik/src_cubrik.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/cubrik_load.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"

cubrik_state cubrik_block;

// The line table covers the colour levels alone; the palette travels with the voxel file through
// src_cubrik_save and the load.
static const src_line cubrik_rows_lines[] = {SRC_LEVEL_LINES(cubrik_state, levels)};
const src_line_table cubrik_lines = {cubrik_rows_lines,
                                            (int32_t)(sizeof cubrik_rows_lines / sizeof cubrik_rows_lines[0]),
                                            nullptr};

static int32_t clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Also false while there is no grid, so callers may index cubrik_grid after this one test.
static bool cell_valid(int32_t k)
{
    return cubrik_grid && k >= 0 && k < CUBRIK_CELLS;
}

// While a load runs the grid is not the operator's: what would change it
// (the cursor, the stamp, picks, the links) waits, logged once a load.
static bool loading()
{
    if (!cubrik_load_busy())
        return false;
    if (!cubrik_loading.refusal_logged)
        log_msg("cubrik: %s still loading, edits ignored", CUBRIK_LOAD_NAME);
    cubrik_loading.refusal_logged = 1;
    return true;
}

// Writes the brush into the cell at the cursor; the cell keeps its reserved
// word.
static void stamp(cubrik_state* st)
{
    if (!cell_valid(st->selected) || loading())
        return;
    izo_cell c = cubrik_grid[st->selected];
    c.size_x = (float)st->brush_x;
    c.size_y = (float)st->brush_y;
    c.size_z = (float)st->brush_z;
    c.object = st->brush_object;
    c.colour = st->brush_colour;
    c.shade = st->brush_shade;
    c.id = st->brush_id;
    cubrik_cell_put(st->selected, c);
}

// Takes the stamp off again. It must run before selected changes, because saved_cell belongs to
// the selected cell and would otherwise overwrite another one.
void cubrik_put_back(const cubrik_state* st)
{
    if (cell_valid(st->selected) && !loading())
        cubrik_cell_put(st->selected, st->saved_cell);
}

// The cell at the cursor as the grid holds it now becomes the saved cell.
static void take_saved(cubrik_state* st)
{
    if (cell_valid(st->selected))
        st->saved_cell = cubrik_grid[st->selected];
}

// saved_cell is left as it is, so dragging a brush slider through many sizes still leaves the
// cell's content from before the first stamp to go back to.
void src_cubrik_stamp()
{
    stamp(&cubrik_block);
}

void src_cubrik_cursor_move(int32_t axis, int32_t value)
{
    cubrik_state* st = &cubrik_block;
    if (loading())
        return;
    cubrik_put_back(st);
    // The value is held to the grid's side so that the index built below stays inside the grid. An
    // axis outside 0 to 2 changes no coordinate, but the cycle still runs.
    value = clamp(value, 0, CUBRIK_SIDE - 1);
    int32_t* coords[3] = {&st->cursor_x, &st->cursor_y, &st->cursor_z};
    if (axis >= 0 && axis < 3)
        *coords[axis] = value;
    st->selected = cubrik_index(st->cursor_x & 255, st->cursor_y & 255, st->cursor_z & 255);
    // The cell has to be saved before the stamp; the other way round the brush itself would be
    // kept as the old content.
    take_saved(st);
    stamp(st);
}

// Moves the cursor to cell k and loads the brush from it, without writing to the grid.
// brush_object is left alone: when the current object has no cells, first_or_cursor hands in the
// cursor's cell, which may belong to another object.
void src_cubrik_pick(int32_t k)
{
    cubrik_state* st = &cubrik_block;
    if (!cell_valid(k) || loading())
        return;
    st->selected = k;
    // The index packs x in the low byte, y in the next and z in the third: k = 66051 is 1 * 65536
    // + 2 * 256 + 3, so x = 3, y = 2, z = 1.
    st->cursor_x = k & 255;
    st->cursor_y = (k >> 8) & 255;
    st->cursor_z = (k >> 16) & 255;
    const izo_cell& c = cubrik_grid[k];
    // Cells hold float sizes and the brush whole ones, so a later stamp writes the size without
    // its fraction.
    st->brush_x = engine_trunc32(c.size_x);
    st->brush_y = engine_trunc32(c.size_y);
    st->brush_z = engine_trunc32(c.size_z);
    st->brush_colour = c.colour;
    st->brush_shade = c.shade;
    st->brush_id = c.id;
    st->saved_cell = c;
}

// The first cell of the current object, or the cursor's cell when it has
// none.
static int32_t first_or_cursor(const cubrik_state* st)
{
    // Cells of an object are counted from 0, and a negative answer means there is no such cell.
    const int32_t k = src_cubrik_find_nth(st->brush_object, 0);
    return k >= 0 ? k : st->selected;
}

static void load_edit(cubrik_state* st, int32_t i)
{
    cubrik_edit_from(&st->palette, i, st->edit_right, st->edit_left, st->edit_top);
}

// ---- the number controls -------------------------------------------------

int32_t cubrik_get_colour()
{
    return cubrik_block.brush_colour;
}
// The brush takes the value even while a load runs. Only the stamp waits, and the one at the end
// of cubrik_tick then uses the new colour.
void cubrik_set_colour(int32_t v)
{
    cubrik_block.brush_colour = clamp(v, 0, CUBRIK_COLOURS - 1);
    stamp(&cubrik_block);
}
int32_t cubrik_get_shade()
{
    return cubrik_block.brush_shade;
}
void cubrik_set_shade(int32_t v)
{
    cubrik_block.brush_shade = clamp(v, 0, 31);
    stamp(&cubrik_block);
}
int32_t cubrik_get_id()
{
    return cubrik_block.brush_id;
}
void cubrik_set_id(int32_t v)
{
    cubrik_block.brush_id = clamp(v, 0, 255);
    stamp(&cubrik_block);
}

// Reading the palette entry number first writes the pickers' values into
// the entry being edited.
int32_t cubrik_get_edit_index()
{
    cubrik_state* st = &cubrik_block;
    const int32_t i = st->edit_index;
    if (i >= 0 && i < CUBRIK_COLOURS) {
        uint8_t* planes[3] = {st->palette.right[i], st->palette.left[i], st->palette.top[i]};
        const int32_t* edits[3] = {st->edit_right, st->edit_left, st->edit_top};
        // The pickers hold blue first and the palette red first, hence 2 - c: an edit of {0, 128,
        // 255} is stored as 255, 128, 0.
        for (int32_t p = 0; p < 3; p++)
            for (int32_t c = 0; c < 3; c++)
                planes[p][c] = (uint8_t)edits[p][2 - c];
    }
    return i;
}
void cubrik_set_edit_index(int32_t v)
{
    v = clamp(v, 0, CUBRIK_COLOURS - 1);
    // The pickers must take the new entry's colours along with the new index. If the index changed
    // alone, the next cubrik_get_edit_index would write the old entry's colours into the new one.
    load_edit(&cubrik_block, v);
    cubrik_block.edit_index = v;
}

int32_t cubrik_get_object()
{
    return cubrik_block.brush_object;
}
void cubrik_set_object(int32_t v)
{
    cubrik_state* st = &cubrik_block;
    if (loading())
        return;
    // The range starts at 1 because object 0 marks a removed cell, as the del link writes it.
    st->brush_object = clamp(v, 1, CUBRIK_OBJECTS);
    st->item = 0;
    src_cubrik_pick(first_or_cursor(st));
}

int32_t cubrik_get_item()
{
    return cubrik_block.item;
}
void cubrik_set_item(int32_t v)
{
    cubrik_state* st = &cubrik_block;
    if (loading())
        return;
    int32_t n = clamp(v, 0, 9999);
    int32_t k = src_cubrik_find_nth(st->brush_object, n);
    // Past the object's last cell the item goes back to 0: with 5 cells, asking for item 7 picks
    // the first cell and shows 0.
    if (k < 0) {
        n = 0;
        k = first_or_cursor(st);
    }
    src_cubrik_pick(k);
    st->item = n;
}

// ---- links ----------------------------------------------------------------

void src_cubrik_link_edit(int32_t index)
{
    cubrik_state* st = &cubrik_block;
    // A new load begins again; a save is refused (logged) while one runs.
    if (index != 3 && index != 4 && loading())
        return;
    // The numbers follow the order of the panel's edit links, so the two lists must change
    // together.
    switch (index) {
    case 0: {   // add: the stamped box stays when the cursor moves on
        // The whole cell is replaced below, so its reserved word is carried over by hand. With the
        // brush as the saved cell, the next put back writes the box instead of removing it.
        const uint32_t reserved = st->saved_cell.reserved;
        st->saved_cell = {reserved,          (float)st->brush_x, (float)st->brush_y, (float)st->brush_z,
                          st->brush_colour, st->brush_object,   st->brush_shade,    st->brush_id};
        break;
    }
    case 1:   // del
        // The removal comes before the search, so that first_or_cursor does not find this cell
        // again.
        if (cell_valid(st->selected))
            cubrik_cell_set_object(st->selected, 0);
        src_cubrik_pick(first_or_cursor(st));
        st->item = 0;
        break;
    case 2:   // edit: the cell under the cursor is lifted
        // The grid still shows the stamp. When the cursor moves on, an empty cell is put back here
        // and the box has travelled along.
        st->saved_cell.object = 0;
        break;
    case 3:   // save: the real cell goes to the file, not the brush
        if (cubrik_load_busy()) {   // refused, logged
            src_cubrik_save(&st->palette);
            break;
        }
        cubrik_put_back(st);
        src_cubrik_save(&st->palette);
        stamp(st);
        break;
    case 4: {   // load: ticked to its end, then the cursor's cell is the loaded grid's
        // The stamp comes off before the load begins, since cubrik_put_back does nothing once one
        // is running.
        if (!cubrik_load_busy())
            cubrik_put_back(st);
        const uint32_t ticket = cubrik_load_begin(&st->palette);
        // A ticket ties the load to the instance whose ticks will carry it. Zero with no load
        // running means none was started, so the stamp taken off above goes on again.
        if (ticket) {
            st->load_ticket = ticket;
        } else if (!cubrik_load_busy()) {
            take_saved(st);
            stamp(st);
        }
        break;
    }
    case 5:
        src_cubrik_object_recolour(st->brush_object, st->brush_colour);
        break;
    case 6:
        src_cubrik_object_reshade(st->brush_object, st->brush_shade);
        break;
    default:
        break;
    }
}

void src_cubrik_link_object(int32_t index)
{
    const cubrik_state* st = &cubrik_block;
    if (loading())
        return;
    if (index == 0)
        src_cubrik_object_copy(st->os, st->oe, st->copy_dir, st->copy_distance);
    else if (index == 1)
        src_cubrik_object_merge(st->os, st->oe);
    else if (index == 2)
        src_cubrik_object_delete(st->os);
}

void src_cubrik_link_move(int32_t index)
{
    const cubrik_state* st = &cubrik_block;
    // The link's number is itself the direction handed on. It is checked before loading(), so a
    // bad number logs nothing.
    if (index >= 0 && index <= CUBRIK_Z_PLUS && !loading())
        src_cubrik_object_move(st->os, index, st->step8 ? 8 : 1);
}

void cubrik_tick(cubrik_state* st)
{
    cubrik_load_state& l = cubrik_loading;
    if (!cubrik_load_busy())
        return;
    if (st->load_ticket != l.ticket) {
        // The instance that asked left without a word (its record
        // overwritten): the grid keeps what was read.
        if (++l.unowned_ticks >= CUBRIK_ORPHAN_TICKS) {
            log_msg("cubrik: %s load stopped, its slot is gone", CUBRIK_LOAD_NAME);
            cubrik_load_stop();
        }
        return;
    }
    // A tick by the asking instance clears the count, so it takes 16 ticks by others in a row to
    // stop the load.
    l.unowned_ticks = 0;
    static const cubrik_load_share share = {CUBRIK_TICK_LINES, CUBRIK_TICK_BYTES, CUBRIK_TICK_ROWS};
    // The step returns true while there is more to read; what follows runs once, on the tick that
    // finishes.
    if (cubrik_load_step(&share))
        return;
    st->load_ticket = 0;
    // The pickers are handed over with the palette: left at their old values, they would be
    // written over the loaded entry by the next cubrik_get_edit_index.
    cubrik_load_apply(&st->palette, st->edit_index, st->edit_right, st->edit_left, st->edit_top);
    take_saved(st);
    stamp(st);
}

// ---- the entry --------------------------------------------------------------

static void defaults()
{
    cubrik_state* st = &cubrik_block;
    *st = cubrik_state{};
    st->scale = 8.0f;
    src_cubrik_template_quads(st, 100);
    st->cursor_x = st->cursor_y = st->cursor_z = 128;
    st->selected = cubrik_index(128, 128, 128);
    take_saved(st);
    st->brush_x = st->brush_y = st->brush_z = 1;
    // brush_object is still 0 at this point, so this first stamp writes a cell of object 0; the
    // object becomes 1 at the end.
    stamp(st);
    for (int32_t i = 0; i < CUBRIK_COLOURS; i++) {
        const uint8_t r[3] = {255, 255, 255}, l[3] = {128, 128, 0}, t[3] = {255, 0, 0};
        memcpy(st->palette.right[i], r, 3);
        memcpy(st->palette.left[i], l, 3);
        memcpy(st->palette.top[i], t, 3);
    }
    // This follows the palette loop, otherwise the pickers would hold zeros and the getter would
    // blacken entry 0.
    load_edit(st, 0);
    st->os = st->oe = st->brush_object = 1;
}

static void input(cubrik_state* st, const module_ctx* ctx)
{
    src_levels_input(ctx, &st->levels);
    const mod_env* env = ctx->env;
    if (env && env->kind == MOD_EVENT_POINTER && env->left) {
        // The view follows the pointer's place, not its travel: four pixels for each one from the
        // frame's centre, so x = 1000 in a 1920 wide frame gives 160. The product is made in 64
        // bits and then held to 32.
        st->view_x = src_clamp32(((int64_t)env->x - frame_width / 2) * 4);
        st->view_y = src_clamp32(((int64_t)env->y - frame_height / 2) * 4);
    }
}

void src_cubrik_proc(uint8_t cmd, module_ctx* ctx)
{
    // There may be no instance, so the cases that need one test st first. Reset and the panel use
    // the static block instead.
    cubrik_state* st = src_instance<cubrik_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        // The grid is made once (and seeded anew); without it the source is
        // refused.
        if (!src_cubrik_seed_grid())
            ctx->init_failed = 1;
        break;
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_TICK:
        if (st)
            cubrik_tick(st);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            src_cubrik_render(st, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&cubrik_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&cubrik_lines, st, ctx->line);
        break;
    case MOD_CMD_RELEASE:
        // The slot leaves: what its stamp covers comes back, and a load it
        // asked for stops where it is.
        if (st && cubrik_load_busy() && st->load_ticket == cubrik_loading.ticket)
            cubrik_load_stop();
        else if (st)
            cubrik_put_back(st);
        break;
    case MOD_CMD_BUILD_GUI:
        cubrik_build_panel(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, cubrik_block);
}
