/*
 * Copies a past frame from the compositor's ring back into a layer, so the picture feeds on
 * itself. Commands enter at src_render_proc; input and loaded lines set an instance's age or
 * flags, and render_draw acts on them at the next render. The store point and the user count live
 * outside the instance, so a change made through one holds for the others too.
 */
#include "sources/generative/src_render.h"

#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"
#include "gfx/gfx_fill.h"
#include "modules/compositor.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"

#define RENDER_LINE_FIELD 64

render_state render_block;
picture render_thumbs[RENDER_THUMB_SLOTS];

static int32_t age_of(int32_t render_pos)
{
    return render_pos < 0 ? 0 : render_pos >= RENDER_AGES ? RENDER_AGES - 1 : render_pos;
}

static const src_line render_rows[] = {SRC_I32(render_state, "render_pos", render_pos, 0, RENDER_AGES - 1)};
const src_line_table render_lines = {render_rows, 1, nullptr};

// The compositor keeps the ring while a render instance is in a slot: each
// reset or placed copy counts in, each release out. The count stays within
// its byte.
static void count_in()
{
    if (render_ring_users < UINT8_MAX)
        render_ring_users++;
}

static void count_out()
{
    // A release at zero is ignored, since the unsigned count would wrap to its maximum and the
    // ring would look in use.
    if (render_ring_users > 0)
        render_ring_users--;
}

int32_t render_ring_entry(int32_t render_pos)
{
    // Ages count back from render_ring_pos. Adding RENDER_AGES first keeps the dividend from going
    // negative: at position 2, age 5 gives (2 + 8 - 5) % 8, entry 5.
    return (int32_t)((render_ring_pos + RENDER_AGES - age_of(render_pos)) % RENDER_AGES);
}

void render_draw(render_state* st, uint32_t* frame, int32_t slot)
{
    if (st->clear) {
        gfx_clear(frame);
        st->clear = 0;
    }
    if (st->fresh) {
        st->fresh = 0;
    } else {
        const uint32_t* stored = delay_frames[render_ring_entry(st->render_pos)];
        // An empty entry leaves the layer as it was, and one that is the target itself is skipped
        // because memcpy must not get overlapping buffers.
        if (stored && stored != frame)
            memcpy(frame, stored, engine_frame_pixels() * 4);
    }
    // The panel's preview: the hook only shows it.
    if (gui_shown && slot >= 0 && slot < RENDER_THUMB_SLOTS && render_thumbs[slot].pixels)
        gfx_thumb80x60(pic_px32(&render_thumbs[slot]), frame);
}

static void render_input(render_state* st, module_ctx* ctx)
{
    const uint8_t key = src_key_down(ctx);
    if (key >= '1' && key <= '8')
        st->render_pos = key - '1';
    else if (key == 'M')
        render_ring_at_output = 0;
    else if (key == 'O')
        render_ring_at_output = 1;
    const int32_t steps = src_knob_count(ctx, 0);
    if (steps != 0) {
        // Widened so a large step count cannot overflow before the clamp. Steps add to a key's
        // choice from the same call: key 3 sets age 2, two steps up make 4.
        const int64_t v = (int64_t)st->render_pos + steps;
        st->render_pos = v < 0 ? 0 : v >= RENDER_AGES ? RENDER_AGES - 1 : (int32_t)v;
    }
}

static void render_save(const render_state* st, line_writer writer)
{
    if (!writer)
        return;
    char line[RENDER_LINE_FIELD];
    snprintf(line, sizeof line, "store_point,%s", render_ring_at_output ? "output" : "mixer");
    writer(line);
    src_lines_save(&render_lines, st, writer);
}

static void render_load(render_state* st, const char* line)
{
    if (!line || src_lines_load(&render_lines, st, line))
        return;
    char key[RENDER_LINE_FIELD], value[RENDER_LINE_FIELD];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    // A value other than "output" means the mixer. The clear key ignores its value and render_save
    // does not write it, so it works once per loaded line.
    if (strcmp(key, "store_point") == 0)
        render_ring_at_output = strcmp(value, "output") == 0;
    else if (strcmp(key, "clear") == 0)
        st->clear = 1;
}

void src_render_proc(uint8_t cmd, module_ctx* ctx)
{
    render_state* st = src_instance<render_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        count_in();
        render_ring_at_output = 0;
        // The defaults go to render_block rather than st, and clear is left alone.
        render_block.fresh = 1;
        render_block.render_pos = RENDER_AGES - 1;
        break;
    case MOD_CMD_PLACED:
        count_in();
        break;
    case MOD_CMD_RELEASE:
        count_out();
        break;
    case MOD_CMD_INPUT:
        if (st)
            render_input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            render_draw(st, *ctx->target, ctx->slot);
        break;
    case MOD_CMD_SAVE:
        if (st)
            render_save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            render_load(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        render_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, render_block);
}
