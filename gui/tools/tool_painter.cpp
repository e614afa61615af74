// The painter's commands: brush loading, defaults, keys and mouse, and the
// render that restores, clears, takes from and puts into the fader map, and
// stamps the brush.
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "gui/tools/tool_painter.h"
#include "gui/win_mixer.h"
#include "mixer/fader_maps.h"

// Paints with a brush on the layer's frame and exchanges the result with a fader map. Input and
// panel callbacks merely record the pen position, settings and request flags; the render then acts
// on them in a fixed order: clear or restore, take from the map, put into the map, stamp, and
// store the painting for the next render. That stored frame is what carries the strokes from one
// render to the next. Requests for clearing, getting, putting and saving are dropped once the
// render has passed them.
painter_state painter_block;

#define SIZE_STEP 5
#define SIZE_KEY_MAX 255
#define MIXER_FADERS 3

// The engine keeps a persistent frame for layer slots 0-3 only; a painter in
// a tool slot keeps its painting in a render-size frame of its own.
#define OWN_KEEP_FRAMES 2
// Indexed by slot minus KEEP_FRAME_COUNT. The pixel count beside each frame records the size it
// was allocated for, so a changed render size can be noticed.
static uint32_t* own_keep[OWN_KEEP_FRAMES];
static size_t own_keep_pixels[OWN_KEEP_FRAMES];

static painter_state* state_of(module_ctx* ctx)
{
    return ctx->instance ? (painter_state*)ctx->instance : &painter_block;
}

static void painter_init()
{
    // Releasing first lets the init command run again without holding on to the former source
    // picture. If loading fails, the brushes are still created.
    dpack_picture_release(&painter_blob_src);
    if (dpack_load_picture(PAINTER_BLOB_PATH, &painter_blob_src, -1, -1) != 0)
        dpack_picture_release(&painter_blob_src);
    for (picture& brush : painter_blob)
        gfx_pic_create32(&brush, PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE);
}

// After the clearing, the pen and its last position are equal, so nothing is stamped until the
// pointer moves, and kept is 0, so the first render restores nothing.
static void painter_reset()
{
    painter_state& st = painter_block;
    st = painter_state{};
    st.blue = st.green = st.red = 255;
    st.size = 32;
    st.alfa = 128;
    st.map_shown = -1;
    st.mode = PAINTER_MODE_PAINT;
    st.alpha_stamp = 1;
    st.keep = 1;
}

static void painter_shutdown()
{
    // Resetting pointer and size together lets keep_frame allocate afresh if it is called again.
    for (int i = 0; i < OWN_KEEP_FRAMES; i++) {
        free(own_keep[i]);
        own_keep[i] = nullptr;
        own_keep_pixels[i] = 0;
    }
}

static void set_colour(painter_state* st, int32_t v)
{
    st->red = st->green = st->blue = v;
}

static void painter_key(painter_state* st, uint8_t key)
{
    static const int32_t strengths[9] = {2, 4, 8, 16, 32, 64, 96, 128, 192};
    // Digits pick from the table by position: '5' is index 4 and gives 32. '0' is handled below
    // and gives 255.
    if (key >= '1' && key <= '9') {
        st->alfa = strengths[key - '1'];
        return;
    }
    switch (key) {
    case '+':
        // Steps stop at the limits instead of passing them: 253 goes up to 255, and 4 goes down to
        // 1.
        st->size = st->size + SIZE_STEP > SIZE_KEY_MAX ? SIZE_KEY_MAX : st->size + SIZE_STEP;
        break;
    case '-':
        st->size = st->size - SIZE_STEP < 1 ? 1 : st->size - SIZE_STEP;
        break;
    case '0': st->alfa = 255; break;
    case 'A': st->alpha_stamp = 1; break;
    case 'S': st->alpha_stamp = 0; break;
    case 'W': set_colour(st, 255); break;
    case 'B': set_colour(st, 0); break;
    case 'C': st->clear_req = 1; break;
    // The flip works only while keep is 0 or 1.
    case 'K': st->keep = (uint8_t)(1 - st->keep); break;
    default: break;
    }
}

// Keys pressed with ctrl are left alone, and the pointer counts only with the left button down.
// Each event overwrites the pen position, so several moves between two renders produce one stamp,
// at the last of them.
static void painter_input(painter_state* st, const mod_env* env)
{
    if (!env)
        return;
    if (env->kind == MOD_EVENT_KEY_DOWN && !env->ctrl)
        painter_key(st, env->key);
    else if (env->kind == MOD_EVENT_POINTER && env->left) {
        st->pen_x = env->x;
        st->pen_y = env->y;
    }
}

// The slot's persistent frame; null when there is none.
static uint32_t* keep_frame(int32_t slot)
{
    if (slot >= 0 && slot < KEEP_FRAME_COUNT)
        return keep_frames[slot];
    int32_t i = slot - KEEP_FRAME_COUNT;
    if (i < 0 || i >= OWN_KEEP_FRAMES)
        return nullptr;
    size_t pixels = engine_frame_pixels();
    // The stored size starts at 0, so the first use allocates. A later change of render size drops
    // the old painting and starts from a zeroed frame. If allocation fails the size is set back to
    // 0, so the next call tries again.
    if (own_keep_pixels[i] != pixels) {
        free(own_keep[i]);
        own_keep[i] = (uint32_t*)calloc(pixels + (size_t)frame_width, sizeof(uint32_t));
        own_keep_pixels[i] = own_keep[i] ? pixels : 0;
    }
    return own_keep[i];
}

// The selected fader map when it is a render-size 8-bit map with its
// thumbnail; null otherwise (no fader maps loaded, or a 32-bit map file).
static fader_map_entry* map_of(const painter_state* st)
{
    if (st->map < 0 || st->map >= fader_map_count || st->map >= FADER_MAPS_MAX)
        return nullptr;
    fader_map_entry* m = &fader_maps[st->map];
    if (!m->map.pixels || m->map.kind != PIC_8BIT || m->map.width != frame_width ||
        m->map.height != frame_height || !m->thumb.pixels || m->thumb.kind != PIC_8BIT)
        return nullptr;
    return m;
}

// The map's file under "dat/", by the name the fader list gave it.
static void save_map(const fader_map_entry* m)
{
    if (!m->name || !m->path) {
        log_msg("painter: the fader map has no file to save to");
        return;
    }
    tga_save(m->path, m->map.pixels, m->map.width, m->map.height, 1, 1);
}

// The frame is copied to the slot's effect frame and turned grey there, which leaves the
// painting's colours untouched. A slot without such a frame does nothing, not even a requested
// save.
static void put_map(painter_state* st, fader_map_entry* m, uint32_t* frame, int32_t slot)
{
    uint32_t* scratch = slot >= 0 && slot < FX_FRAME_COUNT ? fx_frames[slot] : nullptr;
    if (!scratch)
        return;
    memcpy(scratch, frame, engine_frame_pixels() * sizeof(uint32_t));
    pix_grey(scratch);
    gfx_channel_to8(pic_px8(&m->map), scratch, 0);
    gfx_thumb8_32x24(pic_px8(&m->map), pic_px8(&m->thumb));
    // No map has index -1, so the recorded values no longer match any map after its pixels have
    // changed.
    for (int i = 0; i < MIXER_FADERS; i++)
        fader_map_shown[i] = -1;
    // Saving comes last, so that the file receives the map just written.
    if (st->save_req)
        save_map(m);
}

static void stamp(painter_state* st, uint32_t* frame, int32_t slot)
{
    if (slot < 0 || slot >= MOD_SLOTS)
        return;
    picture* brush = &painter_blob[slot];
    if (!paint_blob_make(st, brush))
        return;
    // The blits take the top left corner, so half the brush size is subtracted to centre the brush
    // on the pen. Near the left or top edge the result can be negative.
    const int32_t x = st->pen_x - PAINTER_BLOB_SIZE / 2, y = st->pen_y - PAINTER_BLOB_SIZE / 2;
    // alpha_stamp takes precedence over mode: erasing is considered only when it is 0. The erasing
    // blit does not take the strength alfa.
    if (st->alpha_stamp)
        gfx_blit_sprite(frame, x, y, -1, -1, brush, 0, 0, 1, 0, (uint8_t)st->alfa);
    else if (st->mode == PAINTER_MODE_ERASE)
        gfx_blit_coltab(frame, x, y, -1, -1, brush, 0, 0);
    else
        gfx_blit_add_level(frame, x, y, -1, -1, brush, 0, 0, (uint8_t)st->alfa);
}

static void painter_render(painter_state* st, module_ctx* ctx)
{
    uint32_t* frame = ctx->target ? *ctx->target : nullptr;
    if (!frame)
        return;
    const size_t bytes = engine_frame_pixels() * sizeof(uint32_t);
    uint32_t* kept = keep_frame(ctx->slot);
    if (st->clear_req) {
        gfx_clear(frame);
        st->clear_req = 0;
    } else if (st->kept && kept) {
        // kept tells whether keep was on in the previous render. When keep is switched on, the
        // first render therefore stores its frame without restoring an old one.
        memcpy(frame, kept, bytes);
    }
    fader_map_entry* m = map_of(st);
    if (st->get_req) {
        const uint8_t colour[3] = {(uint8_t)st->red, (uint8_t)st->green, (uint8_t)st->blue};
        if (m)
            gfx_blit8_tint(frame, 0, 0, -1, -1, &m->map, 0, 0, colour);
        // The request is dropped even without a usable map, so it cannot fire later when another
        // map is selected.
        st->get_req = 0;
    }
    // A save request also puts the picture into the map first, and live does so on every render.
    if (st->put_req || st->save_req || st->live) {
        if (m)
            put_map(st, m, frame, ctx->slot);
        st->put_req = 0;
        st->save_req = 0;
    }
    // A pen held still adds no further stamps, so the paint does not build up. Since the stamp
    // follows the put, a new stroke can reach the map in the next render at the earliest.
    if (st->pen_x != st->pen_last_x || st->pen_y != st->pen_last_y) {
        stamp(st, frame, ctx->slot);
        st->pen_last_x = st->pen_x;
        st->pen_last_y = st->pen_y;
    }
    // Storing after the stamp includes the new stroke, and after a clear it replaces the old
    // painting, which would otherwise return on the next render.
    if (st->keep && kept)
        memcpy(kept, frame, bytes);
    st->kept = st->keep;
}

void painter_clear_button()
{
    painter_block.clear_req = 1;
}

// The array order ties the link number to its request: 0 get, 1 put, 2 add, 3 save. Other numbers
// are ignored.
void painter_map_links(int32_t index)
{
    uint8_t* req[4] = {&painter_block.get_req, &painter_block.put_req, &painter_block.add_req,
                       &painter_block.save_req};
    if (index >= 0 && index < 4)
        *req[index] = 1;
}

// Input and render work on the instance if there is one, while reset and the block reported at the
// end are painter_block.
void tool_painter_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        painter_init();
        break;
    case MOD_CMD_RESET:
        painter_reset();
        break;
    case MOD_CMD_INPUT:
        painter_input(state_of(ctx), ctx->env);
        break;
    case MOD_CMD_RENDER:
        painter_render(state_of(ctx), ctx);
        break;
    case MOD_CMD_BUILD_GUI:
        painter_build_panels(ctx);
        break;
    case MOD_CMD_SHUTDOWN:
        painter_shutdown();
        break;
    default:
        break;
    }
    ctx->state_block = &painter_block;
    ctx->state_size = (int32_t)sizeof painter_block;
}
